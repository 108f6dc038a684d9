/*
 * Loads starting rows from compiled-in XML files into their tables. officeDefaultData reads the
 * files from the Qt resources; importDefaultData opens each as a recordset and hands it to
 * copyRecordsetToTable, which gathers the rows in a batch recordset over the target table, sends
 * them together and then moves the table's sequences on. No transaction is opened here, so whether
 * the files copied before a failure are undone depends on the caller's transaction.
 */
#include "dbman/objects/default_data.h"

#include "platform/ado/command.h"
#include "platform/ado/error.h"
#include "platform/ado/identifier.h"
#include "platform/base/error.h"
#include "platform/base/format.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

// Resources of a static library are registered only when asked for by name.
static void registerDefaultData()
{
    // The macro declares a function of the global namespace, so this call has to stay outside
    // qx::dbman.
    Q_INIT_RESOURCE(defaults);
}

namespace qx::dbman {

namespace {

std::string tableOf(const std::string& fileName)
{
    return fileName.substr(0, fileName.find('.'));
}

void resetSequence(ado::Connection& connection, const std::string& table, const std::string& column)
{
    auto command = ado::Command::create();
    command->setActiveConnection(connection.shared_from_this());
    // With 7 as the largest value the sequence is set to 7 and gives 8 next. An empty table yields
    // a null maximum, and the WHERE then keeps setval from running. pg_get_serial_sequence reads
    // its first argument as an identifier, folding unquoted capitals, so the table comes already
    // quoted; the second it takes literally, so the column goes in plain.
    command->setCommandText("SELECT setval(pg_get_serial_sequence(?, ?), m) FROM (SELECT max(" +
                            ado::quotedIdentifier(column) + ") AS m FROM " + table + ") s WHERE m IS NOT NULL");
    command->parameters().append(ado::Command::createParameter("", ado::adVarChar, ado::adParamInput, 0, table));
    command->parameters().append(ado::Command::createParameter("", ado::adVarChar, ado::adParamInput, 0, column));
    command->execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace

std::vector<DefaultTable> officeDefaultData()
{
    static const bool registered = (registerDefaultData(), true);
    (void)registered;
    std::vector<DefaultTable> tables;
    const QDir folder(":/dbman/wzorzec");
    for (const QString& name : folder.entryList({"*.xml"}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        tables.push_back({name.toStdString(), file.readAll().toStdString()});
    }
    return tables;
}

void importDefaultData(ado::Connection& connection, const std::vector<DefaultTable>& tables, CDbEvents& events)
{
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const auto& file = tables[k];
        auto source = ado::Recordset::create();
        try {
            source->openXml(file.xml);
            copyRecordsetToTable(connection, *source, tableOf(file.fileName), events);
        } catch (const base::Error& e) {
            throw base::Error(e.hr(), "Nie można wpisać danych domyślnych z pliku " + base::inQuotes(file.fileName) +
                                          ": " + e.what());
        }
        events.percentComplete(static_cast<long>((k + 1) * 100 / tables.size()));
    }
}

long copyRecordsetToTable(ado::Connection& connection, ado::Recordset& source, const std::string& table,
                          CDbEvents& events)
{
    // An empty source ends here, before moveFirst, which needs a row, and before the division by
    // the row count below.
    if (source.bof() && source.eof())
        return 0;
    const std::string quotedTable = ado::quotedObjectName(table);
    auto work = ado::Recordset::create();
    // The false condition fetches the columns without any rows; the rows added below wait in this
    // recordset until updateBatch sends them.
    work->open("SELECT * FROM " + quotedTable + " WHERE false", connection.shared_from_this(), ado::adOpenStatic,
               ado::adLockBatchOptimistic);
    const long count = source.recordCount();
    source.moveFirst();
    long rows = 0;
    for (; !source.eof(); source.moveNext()) {
        work->addNew();
        for (long i = 0; i < work->fields().count(); ++i) {
            auto& field = work->fields()[i];
            if (ado::Field* from = source.fields().find(field.name()))
                field.setValue(from->value());
        }
        ++rows;
        events.secondPercentComplete(rows * 100 / count);
    }
    work->updateBatch();
    // Rows written with their own identity values do not move a PostgreSQL sequence, so without
    // this the next insert could draw a number already used.
    for (long i = 0; i < work->fields().count(); ++i) {
        const auto& info = work->fields()[i].info();
        if (info.autoIncrement)
            resetSequence(connection, quotedTable, info.baseColumnName);
    }
    return rows;
}

} // namespace qx::dbman
