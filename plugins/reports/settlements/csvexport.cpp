/*
 * Turns a summary's recordset into separated text and saves it. csvText sends the captions and
 * then the rows through one line builder, which quotes fields where needed, and exportCsv hands
 * the finished text to an atomic write.
 */
#include "plugins/reports/settlements/csvexport.h"

#include "platform/base/files.h"
#include "platform/com/numeric.h"

namespace qx::vantel {

namespace {

// A field quoted when it holds the separator, a quote or a line break (the quote doubled).
std::string field(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    // The text a;"b" becomes "a;""b""" with its outer quotes.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string summaryValueText(const com::Variant& value, bool amount)
{
    if (value.isNull() || value.vt() == VT_EMPTY)
        return {};
    if (amount)
        return value.converted(VT_CY).get<VT_CY>().rounded(2).format(com::FixedFormat{2, false});
    return value.toText();
}

std::string csvText(ado::Recordset& rows, const std::vector<SummaryColumn>& columns)
{
    std::string text = "\xEF\xBB\xBF";
    const auto line = [&](auto cell) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            text += (i ? ";" : "") + field(cell(columns[i]));
        text += "\r\n";
    };
    line([](const SummaryColumn& column) { return column.caption; });
    // An empty recordset has no first row to move to, so the heading line stands alone.
    if (rows.recordCount() == 0)
        return text;
    // Taken before the loop moves the cursor. Past the last row there is nothing to mark; the
    // bookmark stays empty and the loop itself ends at that same position.
    const auto bookmark = rows.eof() ? com::Variant() : rows.bookmark();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        line([&](const SummaryColumn& column) { return summaryValueText(rows.fields()[column.field].value(), column.amount); });
    if (bookmark.vt() != VT_EMPTY)
        rows.setBookmark(bookmark);
    return text;
}

void exportCsv(const std::filesystem::path& file, ado::Recordset& rows, const std::vector<SummaryColumn>& columns)
{
    base::writeFileAtomically(file, csvText(rows, columns), 0644);
}

} // namespace qx::vantel
