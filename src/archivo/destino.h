#pragma once
#include <QString>
#include <QStringList>

#include "platform/perfil.h"

namespace aq {

// Where the station archive lives: a SQLite file (the default) or a PostgreSQL database that
// several laptops share.
struct Destino_Archivo {
    enum class Motor { SQLite, PostgreSQL };
    Motor motor = Motor::SQLite;
    QString ruta;  // SQLite file
    QString usuario, clave, servidor, base;
    int puerto = 5432;

    // For messages: the file, or the URL without its password.
    QString Descripcion() const;
    // The files SQLite keeps for the archive (the base, its journal and shared memory): no
    // export, picture or data file may take their place. None for PostgreSQL.
    QStringList Archivos() const;
};

inline const QString Nombre_Archivo_Predeterminado = QStringLiteral("ARCHIVO.db");
inline const QString Seccion_Archivo = QStringLiteral("Archivo");
inline const QString Clave_Base = QStringLiteral("Base");

// "postgresql://usuario[:clave]@servidor[:puerto]/base" (also "postgres://"); anything else
// names a SQLite file ("sqlite:" in front is allowed). False with a Spanish reason in `error`.
bool Interpretar_Base(const QString& texto, Destino_Archivo& destino, QString* error);

// `base_linea` when given (--base), else "[Archivo] Base=" of the profile, else ARCHIVO.db in
// `directorio_raiz` (none without it: the archive never lands in whatever folder is current).
bool Destino_Configurado(Perfil& perfil, const QString& directorio_raiz, const QString& base_linea,
                         Destino_Archivo& destino, QString* error);

// The program folder as the settings name it ("RAIZ" of the program's section); `inicio` when
// the settings name none.
QString Directorio_Raiz_De_Perfil(Perfil& perfil, const QString& seccion, const QString& inicio);

}  // namespace aq
