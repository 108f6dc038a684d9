/*
 * Presents a text container as a table whose current row is a line index, and supplies a
 * one-record table through the report data driver. In the text table, navigation only moves the
 * index; position codes and field values are worked out from it and the container's current size.
 * Copies of a text table share a holder count that decides when an owned container is deleted. The
 * one-record table is created by dbOpen on the heap and ends its life in CloseTable. Loading the
 * library registers the driver.
 */
#include "print/engine/texttables.h"

#include "report/runtime/report_database.h"

#include <QtCore/QtGlobal>

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function and cannot be
// used inside one.
static void initPressanResources()
{
    Q_INIT_RESOURCE(preview);
}

namespace qx::print {

CVelRpTextTable::~CVelRpTextTable()
{
    ReleaseContainer();
}

CVelRpTextTable& CVelRpTextTable::operator=(const CVelRpTextTable& other)
{
    // Without this test, self-assignment could delete the container and then go on using it.
    if (this != &other) {
        ReleaseContainer();
        m_container = other.m_container;
        m_line = other.m_line;
        m_own = other.m_own;
        m_raw = other.m_raw;
        m_holders = other.m_holders;
    }
    return *this;
}

void CVelRpTextTable::ReleaseContainer()
{
    // The count must be read before the reset gives up this table's share. With two owning copies,
    // the first sees 2 and leaves the container alone; the second sees 1 and deletes it.
    if (m_own && m_holders.use_count() <= 1)
        delete m_container;
    m_holders.reset();
}

void CVelRpTextTable::SetData(CVelRpTextContainer* container, bool destroyOld)
{
    // Setting the same container again must not destroy it, since it stays in use.
    if (destroyOld && container != m_container)
        delete m_container;
    m_container = container;
    m_raw = container && container->RawData();
    // Starts a new holder group: copies made from now on share this count, while earlier copies
    // keep the old one.
    m_holders = std::make_shared<int>(0);
}

int CVelRpTextTable::PositionCode() const
{
    // Tested first, so an empty container at line -1 reports before-first although IsEOF is true
    // as well.
    if (m_line < 0)
        return report::dtpBeforeFirst;
    return m_line >= Lines() ? report::dtpAfterLast : report::dtpRow;
}

int CVelRpTextTable::OpenTable(unsigned long, ov_string, int, ov_string, int, report::string_array*,
                               report::variant_array*)
{
    GoTop();
    return 1;
}

int CVelRpTextTable::SetExtTable(unsigned long)
{
    GoTop();
    return 1;
}

int CVelRpTextTable::CloseTable(int)
{
    m_line = -1;
    return 1;
}

int CVelRpTextTable::Go(long position)
{
    m_line = position - kFirstLine;
    return PositionCode();
}

int CVelRpTextTable::Skip(long rows)
{
    m_line += rows;
    return PositionCode();
}

long CVelRpTextTable::RecNo(int)
{
    const int code = PositionCode();
    return code == report::dtpRow ? kFirstLine + m_line : code;
}

ov_variant CVelRpTextTable::GetFieldNoValue(int number)
{
    ov_variant value;
    // Field 0 is the only one with a value. Past this test m_line lies between 0 and Lines() - 1,
    // so the cast to int loses nothing.
    if (number != 0 || IsBOF() || IsEOF())
        return value;
    const int line = static_cast<int>(m_line);
    if (m_raw)
        value = m_container->GetRawAt(line);
    else
        value = ov_string(std::string_view(m_container->GetAt(line)));
    return value;
}

int CVelRpTextTable::GoTop()
{
    if (Lines() > 0) {
        m_line = 0;
        return report::dtpRow;
    }
    m_line = -1;
    return report::dtpBeforeFirst;
}

int CVelRpTextTable::Seek(report::variant_array*, int)
{
    // The key is ignored: the table rewinds to its first line and 0 is returned, as in SetIndex
    // and SetOrderBy.
    GoTop();
    return 0;
}

int CVelRpTextTable::SetIndex(ov_string)
{
    GoTop();
    return 0;
}

int CVelRpTextTable::SetOrderBy(ov_string)
{
    GoTop();
    return 0;
}

ov_variant CVelRpTextTable::GetIdValue()
{
    ov_variant value;
    value = report::ov_number(0L);
    return value;
}

int CVelRpST_OneRecord::OpenTable(unsigned long, ov_string name, int, ov_string, int, report::string_array*,
                                  report::variant_array*)
{
    return name == kTableName ? 1 : 0;
}

int CVelRpST_OneRecord::CloseTable(int keep)
{
    // Closing with 0 requires a table made with new, as dbOpen does. No member may be touched
    // after the delete.
    if (keep == 0)
        delete this;
    return 1;
}

int CVelRpST_OneRecord::Go(long position)
{
    if (position == report::dtpBeforeFirst || position == report::dtpAfterLast) {
        m_position = 0;
        return static_cast<int>(position);
    }
    if (position > report::dtpAfterLast)
        return report::dtpBeforeFirst;
    m_position = 0;
    return report::dtpRow;
}

int CVelRpST_OneRecord::Skip(long)
{
    // The row count is ignored; one step from position 0 gives 1, which IsEOF and RecNo read as
    // after the record.
    ++m_position;
    return report::dtpAfterLast;
}

long CVelRpST_OneRecord::RecNo(int)
{
    if (m_position < 0)
        return report::dtpBeforeFirst;
    return m_position > 0 ? report::dtpAfterLast : report::dtpRow;
}

ov_variant CVelRpST_OneRecord::GetFieldValue(ov_string)
{
    ov_variant value;
    value = report::ov_number(0L);
    return value;
}

int CVelRpST_OneRecord::GoTop()
{
    m_position = 0;
    return report::dtpRow;
}

int dbInit(unsigned long, ov_string, int, ov_string)
{
    return 1;
}

report::CCustomDataTable* dbOpen(unsigned long handle, ov_string tableName, int, ov_string)
{
    if (handle == 0 || !(tableName == CVelRpST_OneRecord::kTableName))
        return nullptr;
    return new CVelRpST_OneRecord();
}

int dbClose()
{
    return 1;
}

void InitVelRpDll()
{
    initPressanResources();
}

void InitRpDll()
{
    initPressanResources();
}

// Reports name the engine's library as the driver of the table "VelRpST_OneRecord".
const bool kDriverRegistered = [] {
    // Runs during static initialisation; kDriverLibrary is constexpr, so it is ready whatever the
    // order of the other initialisers.
    report::RegisterDataDriver(kDriverLibrary, {dbInit, dbOpen, dbClose});
    return true;
}();

} // namespace qx::print
