/*
 * Supplies a grid and a client list held in memory, for the screenshots and the tests of list
 * printing. ClientRows builds an open recordset, ClientColumns says which of its fields are shown,
 * and FakeGrid joins the two: a column holds the index of its field, and the text is read from the
 * record passed in. Callers number columns from 1, hence the c - 1 at each access; the caller has
 * to keep c between 1 and ColumnCount.
 */
#pragma once
// A list in memory as grid printing sees a grid: columns over the fields of a recordset, widths
// in millimetres (100 pixels to 100 mm), the text of a column being its value as text, or the word
// a column of pictures shows for its code.

#include "platform/com/currency.h"
#include "print/grid/gridsource.h"

#include <map>
#include <string>
#include <vector>

struct FakeColumn {
    FakeColumn(std::string header, int widthMm, long field, int digits = -1, std::string suffix = {})
        : header(std::move(header)), widthMm(widthMm), field(field), digits(digits), suffix(std::move(suffix))
    {
    }
    std::string header;
    int widthMm;
    long field;
    // A negative number means the column has no rounding of its own and RoundDigits gives nullopt;
    // 0 is a real setting, no decimal places.
    int digits;
    std::string suffix;
    std::map<long, std::string> words; // a column of pictures: the word of each code
};

class FakeGrid : public qx::print::GridSource {
public:
    FakeGrid(std::vector<FakeColumn> columns, qx::print::RecordsetPtr rs) : columns(std::move(columns)), rs(std::move(rs)) {}
    int ColumnCount() const override { return static_cast<int>(columns.size()); }
    int ColumnWidthPixels(int c) const override { return columns[static_cast<std::size_t>(c - 1)].widthMm; }
    std::string HeaderText(int c) const override { return columns[static_cast<std::size_t>(c - 1)].header; }
    long FieldOfColumn(int c) const override { return columns[static_cast<std::size_t>(c - 1)].field; }
    int PixelsPer100mm() const override { return 100; }
    std::optional<int> RoundDigits(int c) const override
    {
        const int digits = columns[static_cast<std::size_t>(c - 1)].digits;
        return digits >= 0 ? std::optional<int>(digits) : std::nullopt;
    }
    std::string ValueSuffix(int c) const override { return columns[static_cast<std::size_t>(c - 1)].suffix; }
    qx::print::RecordsetPtr Recordset() const override { return rs; }
    std::string DisplayText(qx::ado::Recordset& r, int c) const override
    {
        const qx::com::Variant value = r.fields().item(FieldOfColumn(c)).value();
        const auto& words = columns[static_cast<std::size_t>(c - 1)].words;
        if (!words.empty() && !value.isNull()) {
            // A code without a word gives an empty text, not its number. A null value skips the
            // words and ends up empty as well.
            const auto word = words.find(value.converted(VT_I4).get<VT_I4>());
            return word == words.end() ? std::string() : word->second;
        }
        return value.isNull() ? std::string() : value.converted(VT_BSTR).get<VT_BSTR>().str();
    }
    // Hands back the previous state, so a caller can restore it; a test reads locked to see that
    // it did.
    int LockUpdate(int lock) override
    {
        const int was = locked;
        locked = lock;
        return was;
    }

    std::vector<FakeColumn> columns;
    qx::print::RecordsetPtr rs;
    int locked = 0;
};

// Clients with a name (text), a count (integer), an amount (currency) and a date.
inline qx::print::RecordsetPtr ClientRows(int count)
{
    using namespace qx;
    static const char* const names[] = {"Biuro Rachunkowe Kowalski", "Zakład Stolarski Wiśniewski", "Piekarnia „Złoty Kłos”",
                                        "Usługi Transportowe Żak", "Apteka Pod Orłem"};
    auto rs = ado::Recordset::create();
    rs->fields().append("kh_Nazwa", ado::adVarChar, 100);
    rs->fields().append("kh_Ilosc", ado::adInteger);
    rs->fields().append("kh_Kwota", ado::adCurrency);
    rs->fields().append("kh_Data", ado::adDBTimeStamp);
    rs->open();
    for (int i = 0; i < count; ++i) {
        rs->addNew();
        rs->fields()[0L].setValue(com::Variant(std::string(names[i % 5])));
        rs->fields()[1L].setValue(com::Variant(static_cast<std::int32_t>(i + 1)));
        // 125000 ten-thousandths are 12.50, so row n holds n × 12.50: the third row has 37.50.
        rs->fields()[2L].setValue(com::Variant(com::Currency::fromTenThousandths(125000LL * (i + 1))));
        // The day runs from 1 to 28 and starts again, so it fits the month for whatever count.
        rs->fields()[3L].setValue(com::Variant(com::OleDateTime(2026, 12, 1 + i % 28, 9, 30, 45)));
        rs->update();
    }
    // Adding leaves the last row current; readers start from the first.
    rs->moveFirst();
    return rs;
}

inline std::vector<FakeColumn> ClientColumns()
{
    return {{"Nazwa", 70, 0}, {"Ilość", 20, 1}, {"Kwota", 30, 2, 2, " zł"}, {"Data", 25, 3}};
}
