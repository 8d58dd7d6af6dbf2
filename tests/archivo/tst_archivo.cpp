#include <QtSql>
#include <QtTest>

#include "archivo/archivo_historico.h"
#include "core/estado.h"
#include "dobles/dialogos_guionados.h"
#include "dobles/disco_chico.h"
#include "memory/descarga.h"
#include "respaldos_prueba.h"

using namespace aq;

class Tst_Archivo : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Archivo_Historico> archivo;

    QString Ruta(const QString& nombre) const { return dir->filePath(nombre); }

    Destino_Archivo Base() const {
        Destino_Archivo d;
        d.ruta = Ruta("ARCHIVO.db");
        return d;
    }

    // A backup of one block of equipment 7, 1 h interval, readings `valores` from 00:00 of
    // day `dia` of January 2002 on.
    QString Respaldo(const QString& nombre, int dia, const QList<int>& valores, int equipo = 7) {
        const QString ruta = Ruta(nombre);
        [&] {
            QVERIFY(Escribir_Prueba(
                ruta, Respaldo_Prueba(Bloque_Prueba(0, equipo, 4, dia - 1, 1, 2, 23, 0, valores))));
        }();
        return ruta;
    }

    qint64 Contar(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(archivo->Conexion()));
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }

    static QList<int> Rango(int desde, int cantidad) {
        QList<int> v;
        for (int k = 0; k < cantidad; ++k) v << desde + k;
        return v;
    }

    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

  private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        archivo = std::make_unique<Archivo_Historico>();
        QVERIFY(archivo->Abrir(Base()));
    }
    void cleanup() { archivo.reset(); }

    void mismo_respaldo_dos_veces() {
        const QString ruta = Respaldo("POZO3.$%c", 1, Rango(100, 10));
        Resultado_Archivo r = Importar_Respaldo(*archivo, ruta);
        QVERIFY(r);
        QCOMPARE(r.lecturas, 10);
        QCOMPARE(r.nuevas, 10);
        // A copy under another name is the same download.
        QVERIFY(QFile::copy(ruta, Ruta("COPIA.$%&")));
        for (const QString& otra : {ruta, Ruta("COPIA.$%&")})
            QCOMPARE(Importar_Respaldo(*archivo, otra).fin, Fin_Archivo::Ya_Archivado);
        QCOMPARE(Contar("SELECT COUNT(*) FROM lecturas"), 10);
        QCOMPARE(Contar("SELECT COUNT(*) FROM descargas"), 1);
        const std::vector<Descarga_Archivada> d = archivo->Descargas(7);
        QCOMPARE(d.size(), size_t(1));
        QCOMPARE(d[0].ruta, QDir::toNativeSeparators(ruta));
        QCOMPARE(d[0].sha256,
                 QString::fromLatin1(
                     QCryptographicHash::hash(Leer(ruta), QCryptographicHash::Sha256).toHex()));
    }

    // Two downloads of a memory that was not erased in between: the readings they share are
    // stored once, none is lost.
    void descargas_solapadas() {
        QVERIFY(Importar_Respaldo(*archivo, Respaldo("A.$%c", 1, Rango(100, 30))));
        const Resultado_Archivo r =
            Importar_Respaldo(*archivo, Respaldo("B.$%c", 1, Rango(100, 50)));
        QVERIFY(r);
        QCOMPARE(r.lecturas, 50);
        QCOMPARE(r.nuevas, 20);
        const std::vector<Resumen_Estacion> e = archivo->Estaciones();
        QCOMPARE(e.size(), size_t(1));
        QCOMPARE(e[0].lecturas, 50);
        QCOMPARE(e[0].conflictos, 0);
        QCOMPARE(e[0].primera, QDateTime(QDate(2002, 1, 1), QTime(0, 0)));
        QCOMPARE(e[0].ultima, QDateTime(QDate(2002, 1, 3), QTime(1, 0)));
        QCOMPARE(archivo->Descargas(7).size(), size_t(2));
        const std::vector<Punto_Serie> s = archivo->Serie(7);
        QCOMPARE(s.size(), size_t(50));
        QCOMPARE(s[49].valor, 149);
        QCOMPARE(Momento_De_Minuto(s[49].minuto), QDateTime(QDate(2002, 1, 3), QTime(1, 0)));
    }

    // The same time with another value: both are kept and marked, the first is not replaced.
    void lectura_en_conflicto() {
        QVERIFY(Importar_Respaldo(*archivo, Respaldo("A.$%c", 1, {100, 101, 102})));
        QVERIFY(Importar_Respaldo(*archivo, Respaldo("B.$%c", 1, {100, 999, 102, 103})));
        QVERIFY(archivo->Nombrar(7, QString::fromUtf8("Pozo Ñandú"), QString("junto al río")));
        const std::vector<Resumen_Estacion> e = archivo->Estaciones();
        QCOMPARE(e[0].conflictos, 1);
        QCOMPARE(e[0].lecturas, 5);
        QCOMPARE(e[0].nombre, QString::fromUtf8("Pozo Ñandú"));
        QVERIFY(archivo->Nombrar(7, "Pozo 3"));  // the note stays
        QCOMPARE(archivo->Estaciones()[0].nota, QString("junto al río"));

        for (const bool utf8 : {false, true}) {
            QVERIFY(archivo->Exportar(7, QDate(), QDate(), Ruta("serie.csv"), utf8));
            const QByteArray si = utf8 ? "s\xC3\xAD" : "s\xED";
            QCOMPARE(Leer(Ruta("serie.csv")),
                     "Fecha y hora;Columna de agua [mm];Alcance [m];Conflicto\r\n"
                     "2002-01-01T00:00;100;4;\r\n"
                     "2002-01-01T01:00;101;4;" +
                         si +
                         "\r\n"
                         "2002-01-01T01:00;999;4;" +
                         si +
                         "\r\n"
                         "2002-01-01T02:00;102;4;\r\n"
                         "2002-01-01T03:00;103;4;\r\n");
        }
    }

    // A failure in the middle of a download's readings undoes all of it: no record, no
    // station, no reading; the same backup goes in whole afterwards.
    void transaccion_interrumpida() {
        const QString ruta = Respaldo("A.$%c", 1, Rango(0, 2000));
        QSqlQuery q(QSqlDatabase::database(archivo->Conexion()));
        QVERIFY(
            q.exec("CREATE TRIGGER corte BEFORE INSERT ON lecturas WHEN NEW.valor = 1500 "
                   "BEGIN SELECT RAISE(ABORT, 'corte de prueba'); END"));
        const Resultado_Archivo r = Importar_Respaldo(*archivo, ruta);
        QCOMPARE(r.fin, Fin_Archivo::Falla_Base);
        QVERIFY(r.detalle.contains("corte de prueba"));
        for (const char* tabla : {"lecturas", "descargas", "descargas_equipos", "estaciones"})
            QCOMPARE(Contar(QString("SELECT COUNT(*) FROM %1").arg(tabla)), 0);
        QVERIFY(q.exec("DROP TRIGGER corte"));
        QCOMPARE(Importar_Respaldo(*archivo, ruta).nuevas, 2000);
    }

    void migracion_y_esquema_nuevo() {
        archivo->Cerrar();
        // An empty file becomes an archive.
        QVERIFY(Escribir_Prueba(Ruta("vacio.db"), QByteArray()));
        Destino_Archivo d;
        d.ruta = Ruta("vacio.db");
        QVERIFY(archivo->Abrir(d));
        QCOMPARE(Contar("SELECT version FROM esquema"), Version_Esquema);
        {
            QSqlQuery q(QSqlDatabase::database(archivo->Conexion()));
            QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
            QCOMPARE(q.value(0).toString(), QString("wal"));
            QVERIFY(q.exec("UPDATE esquema SET version = 7"));
        }
        archivo->Cerrar();

        // A newer archive is refused and not written to.
        const QByteArray antes = Leer(d.ruta);
        const Resultado_Archivo r = archivo->Abrir(d);
        QCOMPARE(r.fin, Fin_Archivo::Esquema_Nuevo);
        QCOMPARE(Mensaje_Archivo(r),
                 QString::fromUtf8("El archivo histórico fue creado por una versión más nueva "
                                   "del programa; no se modificó. Actualice el programa. "
                                   "(esquema 7; este programa usa el 2)"));
        QVERIFY(!archivo->Abierto());
        QCOMPARE(Leer(d.ruta), antes);

        // Another program's database is no archive either.
        {
            QSqlDatabase otra = QSqlDatabase::addDatabase("QSQLITE", "otra");
            otra.setDatabaseName(Ruta("otra.db"));
            QVERIFY(otra.open());
            QVERIFY(QSqlQuery(otra).exec("CREATE TABLE clientes (n INTEGER)"));
            otra.close();
        }
        QSqlDatabase::removeDatabase("otra");
        d.ruta = Ruta("otra.db");
        QCOMPARE(archivo->Abrir(d).fin, Fin_Archivo::No_Es_Archivo);
        d.ruta = Ruta("falta/ARCHIVO.db");
        QCOMPARE(archivo->Abrir(d).fin, Fin_Archivo::Sin_Conexion);
    }

    // An archive of the first schema, with data, is brought up to date with its data intact;
    // a backup known to it may then be downloaded again as a download of its own.
    void migracion_con_datos() {
        archivo->Cerrar();
        {
            QSqlDatabase v1 = QSqlDatabase::addDatabase("QSQLITE", "v1");
            v1.setDatabaseName(Ruta("v1.db"));
            QVERIFY(v1.open());
            QSqlQuery q(v1);
            for (const char* sql :
                 {"CREATE TABLE esquema (version INTEGER NOT NULL)",
                  "INSERT INTO esquema VALUES (1)",
                  "CREATE TABLE estaciones (equipo INTEGER PRIMARY KEY, nombre TEXT NOT NULL "
                  "DEFAULT '', nota TEXT NOT NULL DEFAULT '')",
                  "CREATE TABLE descargas (id INTEGER PRIMARY KEY, sha256 TEXT NOT NULL UNIQUE, "
                  "equipo INTEGER, momento TEXT NOT NULL, ruta TEXT NOT NULL, lecturas INTEGER "
                  "NOT NULL, nuevas INTEGER NOT NULL)",
                  "CREATE TABLE descargas_equipos (descarga INTEGER NOT NULL REFERENCES "
                  "descargas(id), equipo INTEGER NOT NULL, lecturas INTEGER NOT NULL, primera "
                  "INTEGER, ultima INTEGER, PRIMARY KEY (descarga, equipo))",
                  "CREATE TABLE lecturas (equipo INTEGER NOT NULL, minuto INTEGER NOT NULL, "
                  "valor INTEGER NOT NULL, alcance INTEGER NOT NULL, bloque INTEGER NOT NULL, "
                  "descarga INTEGER NOT NULL, UNIQUE (equipo, minuto, valor))",
                  "CREATE INDEX descargas_equipos_equipo ON descargas_equipos (equipo)",
                  "CREATE VIEW conflictos AS SELECT equipo, minuto, COUNT(*) AS valores FROM "
                  "lecturas GROUP BY equipo, minuto HAVING COUNT(*) > 1",
                  "INSERT INTO estaciones VALUES (4, 'Pozo 4', 'nota')",
                  "INSERT INTO descargas VALUES (1, 'abc', 4, '2003-05-06T07:08:09', "
                  "'/BAK/P.$%c', 2, 2)",
                  "INSERT INTO descargas_equipos VALUES (1, 4, 2, -60, 0)",
                  "INSERT INTO lecturas VALUES (4, -60, 10, 4, 0, 1), (4, 0, 11, 4, 0, 1)"})
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            v1.close();
        }
        QSqlDatabase::removeDatabase("v1");
        Destino_Archivo d;
        d.ruta = Ruta("v1.db");
        QVERIFY(archivo->Abrir(d));
        QCOMPARE(Contar("SELECT version FROM esquema"), 2);
        const std::vector<Resumen_Estacion> e = archivo->Estaciones();
        QCOMPARE(e.size(), size_t(1));
        QCOMPARE(e[0].nombre, QString("Pozo 4"));
        QCOMPARE(e[0].nota, QString("nota"));
        QCOMPARE(e[0].lecturas, 2);
        QCOMPARE(e[0].descargas, 1);
        QCOMPARE(e[0].ultima_descarga, QDateTime(QDate(2003, 5, 6), QTime(7, 8, 9)));
        QVERIFY(!e[0].referencia);
        const std::vector<Descarga_Archivada> de = archivo->Descargas(4);
        QCOMPARE(de.size(), size_t(1));
        QCOMPARE(de[0].sha256, QString("abc"));
        QCOMPARE(de[0].ruta, QString("/BAK/P.$%c"));
        QCOMPARE(archivo->Serie(4).size(), size_t(2));
        QSqlQuery q(QSqlDatabase::database(archivo->Conexion()));
        QVERIFY(
            q.exec("INSERT INTO descargas (sha256, momento, ruta, lecturas, nuevas) "
                   "VALUES ('abc', '', '', 0, 0)"));
        QVERIFY(archivo->Fijar_Referencia(4, 512.25));
        QCOMPARE(*archivo->Estaciones()[0].referencia, 512.25);
    }

    // Every download is a record, even of a memory known already; the backup's path only when
    // that file holds this download; two values of one time inside one download both kept.
    void descargas_como_eventos() {
        Estado estado;
        Dividir_Volcado(Volcado_Bueno(), estado.Imagen_Memoria);
        QVERIFY(!Guardar_Respaldo(estado.Imagen_Memoria, Ruta("P.$%c"), dir->path()));
        const QDateTime primera(QDate(2026, 6, 1), QTime(9, 0)), segunda = primera.addDays(3);
        QCOMPARE(Archivar_Descarga(*archivo, estado.Imagen_Memoria, Ruta("P.$%c"), primera).nuevas,
                 6);
        const Resultado_Archivo otra =
            Archivar_Descarga(*archivo, estado.Imagen_Memoria, Ruta("no-escrito.$%c"), segunda);
        QVERIFY2(otra, qPrintable(Mensaje_Archivo(otra)));
        QCOMPARE(otra.nuevas, 0);
        const std::vector<Descarga_Archivada> d = archivo->Descargas(12);
        QCOMPARE(d.size(), size_t(2));
        QCOMPARE(d[0].ruta, QDir::toNativeSeparators(Ruta("P.$%c")));
        QCOMPARE(d[1].ruta, QString());
        QCOMPARE(d[1].sha256, d[0].sha256);
        const Resumen_Estacion e = archivo->Estaciones()[0];
        QCOMPARE(e.descargas, 2);
        QCOMPARE(e.ultima_descarga, segunda);
        QCOMPARE(e.lecturas, 6);
        QCOMPARE(e.conflictos, 3);
        QCOMPARE(Importar_Respaldo(*archivo, Ruta("P.$%c")).fin, Fin_Archivo::Ya_Archivado);
        QCOMPARE(archivo->Estaciones()[0].descargas, 2);
    }

    // Times before 2000 (negative minutes) and across the turn of the century, in the CSV.
    void exportar_siglo_pasado() {
        QVERIFY(Escribir_Prueba(
            Ruta("S.$%c"), Respaldo_Prueba(Bloque_Prueba(0, 5, 4, 31, 12, 99, 21, 0, {1, 2, 3}) +
                                           Bloque_Prueba(0, 5, 4, 7, 2, 89, 22, 0, {4, 5}) +
                                           Bloque_Prueba(0, 5, 4, 1, 1, 80, 0, 0, {6}))));
        QVERIFY(Importar_Respaldo(*archivo, Ruta("S.$%c")));
        QVERIFY(archivo->Exportar(5, QDate(), QDate(), Ruta("s"), false));
        QCOMPARE(Leer(Ruta("s.csv")),
                 "Fecha y hora;Columna de agua [mm];Alcance [m];Conflicto\r\n"
                 "1980-01-01T01:00;6;4;\r\n"
                 "1989-02-07T23:00;4;4;\r\n"
                 "1989-02-08T00:00;5;4;\r\n"
                 "1999-12-31T22:00;1;4;\r\n"
                 "1999-12-31T23:00;2;4;\r\n"
                 "2000-01-01T00:00;3;4;\r\n");
        QCOMPARE(archivo->Serie(5, QDate(1999, 12, 31), QDate(1999, 12, 31)).size(), size_t(2));
    }

    // Levels and daily rows as files: three decimals and one, decimal comma, empty without
    // levels; manual readings replaced and deleted by their time.
    void exportar_niveles_y_diario() {
        QVERIFY(Escribir_Prueba(
            Ruta("N.$%c"),
            Respaldo_Prueba(Bloque_Prueba(0, 8, 4, 31, 12, 1, 21, 0, {1000, 1250, 1500}))));
        QVERIFY(Importar_Respaldo(*archivo, Ruta("N.$%c")));
        const QString sin_niveles =
            "Fecha y hora;Columna de agua [mm];Alcance [m];Conflicto;Profundidad al agua [m];"
            "Cota [m]\r\n"
            "2001-12-31T22:00;1000;4;;;\r\n"
            "2001-12-31T23:00;1250;4;;;\r\n"
            "2002-01-01T00:00;1500;4;;;\r\n";
        QVERIFY(archivo->Exportar(8, QDate(), QDate(), Ruta("n.csv"), false,
                                  Forma_Exportacion::Niveles));
        QCOMPARE(Leer(Ruta("n.csv")), sin_niveles.toLatin1());

        const qint64 once =
            Minuto_De_Momento(QDateTime(QDate(2001, 12, 31), QTime(23, 0), Qt::UTC));
        QVERIFY(archivo->Guardar_Manual(8, {once, 9.0, "sonda"}));
        QVERIFY(archivo->Guardar_Manual(8, {once, 2.0005, "cinta"}));  // replaces it
        QVERIFY(archivo->Guardar_Manual(8, {once + 600, 1.0, "en un hueco"}));
        QVERIFY(archivo->Borrar_Manual(8, once + 600));
        QCOMPARE(archivo->Borrar_Manual(8, once + 600).fin, Fin_Archivo::Sin_Lectura_Manual);
        const std::vector<Lectura_Manual> m = archivo->Manuales(8);
        QCOMPARE(m.size(), size_t(1));
        QCOMPARE(m[0].nota, QString("cinta"));
        QVERIFY(archivo->Exportar(8, QDate(2002, 1, 1), QDate(), Ruta("n.csv"), false,
                                  Forma_Exportacion::Niveles));
        QCOMPARE(Leer(Ruta("n.csv")), QByteArray("Fecha y hora;Columna de agua [mm];Alcance [m];"
                                                 "Conflicto;Profundidad al agua [m];Cota [m]\r\n"
                                                 "2002-01-01T00:00;1500;4;;1,751;\r\n"));
        QVERIFY(archivo->Fijar_Referencia(8, 1.5));
        QVERIFY(archivo->Exportar(8, QDate(), QDate(), Ruta("n.csv"), true,
                                  Forma_Exportacion::Niveles));
        QVERIFY(Leer(Ruta("n.csv"))
                    .endsWith("2001-12-31T22:00;1000;4;;2,251;-0,751\r\n"
                              "2001-12-31T23:00;1250;4;;2,001;-0,501\r\n"
                              "2002-01-01T00:00;1500;4;;1,751;-0,251\r\n"));

        QVERIFY(archivo->Exportar(8, QDate(), QDate(), Ruta("d.csv"), false,
                                  Forma_Exportacion::Diario));
        QCOMPARE(Leer(Ruta("d.csv")), QByteArray("Fecha;Lecturas;M\xEDnimo [mm];Media [mm];"
                                                 "M\xE1ximo [mm]\r\n"
                                                 "2001-12-31;2;1000;1125,0;1250\r\n"
                                                 "2002-01-01;1;1500;1500,0;1500\r\n"));
    }

    void exportar_rangos_data() {
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QByteArray>("primera");
        QTest::addColumn<QByteArray>("ultima");
        // 1500 hourly readings from 2001-12-31 22:00 (value = hour count) to 2002-03-04 09:00.
        QTest::newRow("todo") << QDate() << QDate() << 1500 << QByteArray("2001-12-31T22:00;0")
                              << QByteArray("2002-03-04T09:00;1499");
        QTest::newRow("fin de a\xC3\xB1o")
            << QDate(2001, 12, 31) << QDate(2001, 12, 31) << 2 << QByteArray("2001-12-31T22:00;0")
            << QByteArray("2001-12-31T23:00;1");
        QTest::newRow("a\xC3\xB1o nuevo")
            << QDate(2001, 12, 31) << QDate(2002, 1, 1) << 26 << QByteArray("2001-12-31T22:00;0")
            << QByteArray("2002-01-01T23:00;25");
        QTest::newRow("enero-febrero")
            << QDate(2002, 1, 31) << QDate(2002, 2, 1) << 48 << QByteArray("2002-01-31T00:00;722")
            << QByteArray("2002-02-01T23:00;769");
        QTest::newRow("fin de febrero")
            << QDate(2002, 2, 28) << QDate(2002, 3, 1) << 48 << QByteArray("2002-02-28T00:00;1394")
            << QByteArray("2002-03-01T23:00;1441");
        QTest::newRow("solo desde")
            << QDate(2002, 3, 4) << QDate() << 10 << QByteArray("2002-03-04T00:00;1490")
            << QByteArray("2002-03-04T09:00;1499");
        QTest::newRow("vacio") << QDate(2003, 1, 1) << QDate(2003, 12, 31) << 0 << QByteArray()
                               << QByteArray();
    }
    void exportar_rangos() {
        QFETCH(QDate, desde);
        QFETCH(QDate, hasta);
        QFETCH(int, lineas);
        QFETCH(QByteArray, primera);
        QFETCH(QByteArray, ultima);
        QVERIFY(Escribir_Prueba(Ruta("L.$%t"), Respaldo_Prueba(Bloque_Prueba(0, 9, 4, 31, 12, 1, 21,
                                                                             30, Rango(0, 1500)))));
        QVERIFY(Importar_Respaldo(*archivo, Ruta("L.$%t")));
        const Resultado_Archivo r = archivo->Exportar(9, desde, hasta, Ruta("x.csv"), false);
        QVERIFY(r);
        QCOMPARE(r.lecturas, lineas);
        QList<QByteArray> l = Leer(Ruta("x.csv")).split('\n');
        QCOMPARE(l.takeLast(), QByteArray());
        QCOMPARE(l.size(), lineas + 1);
        if (lineas) {
            QCOMPARE(l[1], primera + ";4;\r");
            QCOMPARE(l.last(), ultima + ";4;\r");
        }
        QCOMPARE(archivo->Serie(9, desde, hasta).size(), size_t(lineas));
    }

    void fallas_de_exportacion() {
        QCOMPARE(archivo->Exportar(3, QDate(), QDate(), Ruta("x.csv"), false).fin,
                 Fin_Archivo::Equipo_Desconocido);
        QVERIFY(archivo->Nombrar(3, "Pozo"));
        QCOMPARE(archivo->Exportar(3, QDate(), QDate(), Ruta("falta/x.csv"), false).fin,
                 Fin_Archivo::Falla_Salida);
        // The archive's own files never take the export's place.
        for (const char* propio : {"ARCHIVO.db", "ARCHIVO.db-wal"}) {
            QVERIFY(QFile::exists(Ruta(propio)));
            QCOMPARE(archivo->Exportar(3, QDate(), QDate(), Ruta(propio), false).fin,
                     Fin_Archivo::Falla_Salida);
        }
        QCOMPARE(archivo->Estaciones().size(), size_t(1));

        // A full disk: refused, and the earlier export stays as it was.
        Disco_Chico disco(Ruta("lleno"));
        if (!disco.Listo()) QSKIP("no tmpfs can be mounted here (needs root)");
        QVERIFY(Escribir_Prueba(disco.Carpeta() + "/x.csv", "anterior\r\n"));
        disco.Llenar();
        QCOMPARE(archivo->Exportar(3, QDate(), QDate(), disco.Carpeta() + "/x.csv", false).fin,
                 Fin_Archivo::Falla_Salida);
        QCOMPARE(Leer(disco.Carpeta() + "/x.csv"), QByteArray("anterior\r\n"));
    }

    // Only a new name without extension gets ".csv"; what is there is written or refused as
    // it stands, never dodged under another name.
    void destino_de_exportacion_data() {
        QTest::addColumn<QString>("pedida");
        QTest::addColumn<QString>("escrita");  // empty: refused
        QTest::newRow("nombre nuevo") << "pozo"
                                      << "pozo.csv";
        QTest::newRow("con extension") << "pozo.txt"
                                       << "pozo.txt";
        QTest::newRow("archivo sin extension") << "existente"
                                               << "existente";
        QTest::newRow("carpeta") << "carpeta"
                                 << "";
        QTest::newRow("enlace a un dispositivo") << "nulo"
                                                 << "";
    }
    void destino_de_exportacion() {
        QFETCH(QString, pedida);
        QFETCH(QString, escrita);
        QVERIFY(archivo->Nombrar(3, "Pozo"));
        QVERIFY(Escribir_Prueba(Ruta("existente"), "anterior\r\n"));
        QVERIFY(QDir(dir->path()).mkpath("carpeta"));
        QVERIFY(QFile::link("/dev/null", Ruta("nulo")));
        const QString ruta = Ruta(pedida);
        const Resultado_Archivo r = archivo->Exportar(3, QDate(), QDate(), ruta, false);
        if (escrita.isEmpty()) {
            QCOMPARE(r.fin, Fin_Archivo::Falla_Salida);
            QVERIFY(!QFile::exists(ruta + ".csv"));
        } else {
            QVERIFY(r);
            QCOMPARE(Leer(Ruta(escrita)).left(13), QByteArray("Fecha y hora;"));
        }
    }

    // A bad checksum archives nothing, whether from the download or from its backup.
    void respaldo_invalido() {
        Estado estado;
        Dividir_Volcado(Volcado_Bueno().replace(0, 4, "AA56"), estado.Imagen_Memoria);
        const Resultado_Archivo malo = Archivar_Descarga(
            *archivo, estado.Imagen_Memoria, Ruta("Q.$%c"), QDateTime::currentDateTime());
        QCOMPARE(malo.fin, Fin_Archivo::Respaldo_Invalido);
        QCOMPARE(Aviso_Descarga(malo),
                 QString::fromUtf8("No se actualizó el archivo histórico: El checksum no "
                                   "coincide; no se archivó."));
        QVERIFY(Escribir_Prueba(Ruta("R.$%c"), Respaldo_Prueba({"AA55"}, 1)));
        QCOMPARE(Importar_Respaldo(*archivo, Ruta("R.$%c")).fin, Fin_Archivo::Respaldo_Invalido);
        QCOMPARE(Importar_Respaldo(*archivo, Ruta("no.$%c")).fin, Fin_Archivo::Respaldo_Ilegible);
        QCOMPARE(Contar("SELECT COUNT(*) FROM descargas"), 0);
    }

    void interpretar_base_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("descripcion");  // empty: refused
        QTest::newRow("pg") << "postgresql://ana@servidor:5433/aqtide"
                            << "postgresql://ana@servidor:5433/aqtide";
        QTest::newRow("pg sin puerto, clave oculta") << "postgres://ana:secreta@10.0.0.2/aqtide"
                                                     << "postgresql://ana@10.0.0.2:5432/aqtide";
        QTest::newRow("pg sin base") << "postgresql://ana@servidor"
                                     << "";
        QTest::newRow("sqlite") << "sqlite:///datos/A.db"
                                << QDir::toNativeSeparators("/datos/A.db");
        QTest::newRow("archivo") << "/datos/../B.db" << QDir::toNativeSeparators("/B.db");
        QTest::newRow("nada") << "  "
                              << "";
    }
    void interpretar_base() {
        QFETCH(QString, texto);
        QFETCH(QString, descripcion);
        Destino_Archivo d;
        QString error;
        QCOMPARE(Interpretar_Base(texto, d, &error), !descripcion.isEmpty());
        if (descripcion.isEmpty())
            QVERIFY(!error.isEmpty());
        else
            QCOMPARE(d.Descripcion(), descripcion);
    }

    // The download's archiving: connected before the memory arrives, its outcome in one line.
    void archivador_de_descarga() {
        Estado estado;
        Dividir_Volcado(Volcado_Bueno(), estado.Imagen_Memoria);
        Perfil_Memoria perfil;
        {
            Archivador_Descarga a(perfil, dir->path());
            a.Preparar();
            QVERIFY(!Guardar_Respaldo(estado.Imagen_Memoria, Ruta("P.$%c"), dir->path()));
            a.Entregar(estado.Imagen_Memoria, Ruta("P.$%c"));
            QCOMPARE(a.Registrar(),
                     QString::fromUtf8("Archivo histórico: 6 lecturas nuevas de 6."));
            QVERIFY(!a.Fallo());
        }
        QCOMPARE(archivo->Descargas(12).size(), size_t(1));

        Archivador_Descarga lejano(perfil, dir->path(), "postgresql://nadie@127.0.0.1:1/archivo");
        lejano.Preparar();
        lejano.Entregar(estado.Imagen_Memoria, Ruta("P.$%c"));
        QVERIFY(lejano.Registrar().startsWith(
            QString::fromUtf8("No se actualizó el archivo histórico: No se "
                              "pudo abrir la base de datos.")));
        QVERIFY(lejano.Fallo());
    }

  private:
    static QByteArray Volcado_Bueno() {
        QByteArray t;
        // Two blocks of one time with other values: a conflict inside one download.
        const QList<QByteArray> w = Bloque_Prueba(1, 12, 0, 1, 6, 26, 8, 0, {1, 2, 3}) +
                                    Bloque_Prueba(1, 12, 0, 1, 6, 26, 8, 0, {4, 5, 6});
        for (int i = 0; i < 4096; ++i) t += (i < w.size() ? w[i] : "FFFF") + ' ';
        long suma = 0;
        for (char c : t) suma += static_cast<unsigned char>(c);
        return t + QByteArray::number(suma % 65536 % 10000).rightJustified(4, '0') + " \r\n";
    }
};

QTEST_GUILESS_MAIN(Tst_Archivo)
#include "tst_archivo.moc"
