/*
 * Builds an Error from an errno or engine code with the system's text, puts the fixed full-disk
 * wording in place of that text whenever isDiskFull matches, and can add the file's name to a
 * description that does not already hold it.
 */
#include "core/SystemError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace core {

namespace {

const QString kFullDisk = QStringLiteral("Não há espaço livre no disco.");

} // namespace

Error systemError(int code, Domain domain)
{
    // strerror gives text in the local 8-bit encoding, so it is decoded with fromLocal8Bit.
    Error error{domain, code, QString::fromLocal8Bit(std::strerror(code))};
    if (isDiskFull(error))
        error.description = kFullDisk;
    return error;
}

bool isDiskFull(const Error &error)
{
    switch (error.domain) {
    case Domain::FileSystem:
        return error.code == ENOSPC || error.code == EDQUOT;
    case Domain::Database:
        return error.code == kEngineFullCode;
    default:
        return false;
    }
}

Error namingFile(const Error &error, const QByteArray &path)
{
    return namingFile(error, path, isDiskFull(error));
}

Error namingFile(const Error &error, const QByteArray &path, bool diskFull)
{
    const QString name = QFile::decodeName(path);
    const QString description = diskFull ? kFullDisk : error.description;
    // A description that already holds the name is returned unchanged. Otherwise it becomes
    // "description (name)", so the name never appears twice.
    if (description.contains(name))
        return Error{error.domain, error.code, description};
    return Error{error.domain, error.code, QStringLiteral("%1 (%2)").arg(description, name)};
}

} // namespace core
