/*
 * Reads the company name from the first row, in primary-key order, of the Parametro table.
 */
#include "store/CompanyRecord.h"

#include "store/Database.h"
#include "store/TableCursor.h"

namespace store {

core::Result<QString> companyName(Database &database)
{
    auto opened = database.OpenRecordset(u"Parametro");
    if (!opened)
        return opened.error();
    std::unique_ptr<TableCursor> cursor = std::move(opened).value();
    if (core::Status indexed = cursor->SetIndex(u"PrimaryKey"); !indexed)
        return indexed.error();
    // An empty table, like a null nome, gives an empty name rather than an error.
    if (cursor->Eof())
        return QString();
    auto name = cursor->Field(u"nome");
    if (!name)
        return name.error();
    return name->isNull() ? QString() : name->toString();
}

} // namespace store
