/*
 * Appends price kinds or contractor fields to a combo or list box, each with a number as item data
 * that later tells which one was chosen. Card prices come from one row of a parameter table, the
 * rules and contact fields from constant tables here, and the own field names from a recordset the
 * caller supplies. The paired CB_ and LB_ functions differ only in the ListKind they pass on,
 * which selects the add call. Where emptying is offered, it comes before the first item.
 */
#include "controls/dialogs/fillers_prices.h"

#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/ui/guard.h"

#include <QtCore/QDebug>

namespace qx::controls {

namespace {

struct PriceRule {
    // Stored as unsigned item data: -14 is kept as 0xFFFFFFF2 and has to be read back as a signed
    // 32-bit value to give -14 again.
    std::int32_t data;
    const char* name;
};

constexpr PriceRule kDynamicPrices[] = {
    {0, "Cena kartotekowa towaru"},
    {-1, "Cena z ostatniej dostawy"},
    {-2, "Średnia ważona cena z istniejących dostaw"},
    {-3, "Średnia arytmetyczna cena z istniejących dostaw"},
    {-4, "Cena z najstarszej, istniejącej dostawy"},
    {-5, "Cena z najmłodszej, istniejącej dostawy"},
    {-6, "Minimalna cena z istniejących dostaw"},
    {-7, "Maksymalna cena z istniejących dostaw"},
    {-8, "Minimalna cena dostawy"},
    {-9, "Maksymalna cena dostawy"},
    {-10, "Ostatnia cena sprzedaży"},
    {-11, "Ostatnia cena sprzedaży kontrahenta"},
    {-12, "Ostatnia cena zakupu"},
    {-13, "Ostatnia cena zakupu kontrahenta"},
    {-14, "Ostatnia cena przychodu"},
};

constexpr int kPriceSlots = 10;
constexpr int kOwnFields = 8;

struct ContactField {
    std::uint32_t data;
    const char* name;
};
// These numbers start above kOwnFields, so they cannot meet the own fields, which take 1 to 8 in
// the same box.
constexpr ContactField kContactFields[] = {{11, "Telefon"}, {12, "E-mail"}, {13, "Faks"}};

// fillCardPrices reads by position: the names must come first and the currencies after them in the
// same slot order, with equally many of each.
constexpr const char* kCardPriceSql =
    "SELECT twp_NazwaCeny1, twp_NazwaCeny2, twp_NazwaCeny3, twp_NazwaCeny4, twp_NazwaCeny5,\n"
    "twp_NazwaCeny6, twp_NazwaCeny7, twp_NazwaCeny8, twp_NazwaCeny9, twp_NazwaCeny10,\n"
    "twp_WalutaCeny1, twp_WalutaCeny2, twp_WalutaCeny3, twp_WalutaCeny4, twp_WalutaCeny5, twp_WalutaCeny6, "
    "twp_WalutaCeny7, twp_WalutaCeny8,\ntwp_WalutaCeny9, twp_WalutaCeny10 FROM tw_Parametr";

// A value as text; NULL and what has no text are empty.
std::string priceTextOf(const com::Variant& value)
{
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

// Only spaces are cut, not tabs. For "  EUR " the first other character is at 2 and the last at 4,
// so three characters are taken; text of spaces alone gives an empty string.
std::string trimmedBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The box the additions go to; a missing one takes none, and the filler reports that as a failure.
bool boxThere(ListKind kind, CFlgDataExchange& dx, int id)
{
    return ListControl(dx.Control(id), kind).valid();
}

int add(ListKind kind, CFlgDataExchange& dx, int id, const std::string& text, std::uint32_t data)
{
    return kind == ListKind::combo ? CB_Add(dx, id, text.c_str(), data) : LB_Add(dx, id, text.c_str(), data);
}

int fillCardPrices(ListKind kind, const ConnectionPtr& connection, CFlgDataExchange& dx, int id, bool emptyFirst)
{
    RecordsetPtr row;
    if (FAILED(OpenRS(connection, row, kCardPriceSql, ado::adOpenStatic, ado::adLockReadOnly)))
        return 0;
    // Emptied only after the query has succeeded, so a failed query leaves the old items in place.
    if (emptyFirst)
        ListControl(dx.Control(id), kind).reset();
    // Half of the columns are names, half currencies. With 20 columns, slot 3 takes its name from
    // column 2 and its currency from column 12.
    const long slotCount = row->fields().count() / 2;
    for (long slot = 1; slot <= slotCount; ++slot) {
        com::Variant name;
        com::Variant currency;
        try {
            name = row->fields()[slot - 1].value();
            currency = row->fields()[slot - 1 + slotCount].value();
        } catch (...) {
            // Items added for earlier slots stay in the box although the result is 0.
            qWarning("Nie można odczytać nazw cen: %s", qx::ui::describeException(std::current_exception()));
            return 0;
        }
        const std::string nameText = priceTextOf(name);
        // An unnamed slot is left out but the others keep their numbers: with only slots 1 and 4
        // named, the item data are 1 and 4, not positions in the box.
        if (nameText.empty())
            continue;
        // A named price needs a currency as text: a NULL one raises to the caller.
        const std::string currencyText = trimmedBlanks(currency.converted(VT_BSTR).toText());
        add(kind, dx, id, base::format("%s [%s]", nameText.c_str(), currencyText.c_str()), static_cast<std::uint32_t>(slot));
    }
    return boxThere(kind, dx, id) ? 1 : 0;
}

int fillDynamicPrices(ListKind kind, CFlgDataExchange& dx, int id, bool emptyFirst)
{
    if (emptyFirst)
        ListControl(dx.Control(id), kind).reset();
    for (const PriceRule& rule : kDynamicPrices)
        add(kind, dx, id, base::format("%s [%s]", rule.name, "PLN"), static_cast<std::uint32_t>(rule.data));
    return boxThere(kind, dx, id) ? 1 : 0;
}

} // namespace

int CB_FillCenyKartotekowe(ConnectionPtr connection, CFlgDataExchange& dx, int id, int emptyFirst)
{
    return fillCardPrices(ListKind::combo, connection, dx, id, emptyFirst != 0);
}

int LB_FillCenyKartotekowe(ConnectionPtr connection, CFlgDataExchange& dx, int id, int emptyFirst)
{
    return fillCardPrices(ListKind::list, connection, dx, id, emptyFirst != 0);
}

int CB_FillCenyDynamiczne(CFlgDataExchange& dx, int id, int emptyFirst)
{
    return fillDynamicPrices(ListKind::combo, dx, id, emptyFirst != 0);
}

int LB_FillCenyDynamiczne(CFlgDataExchange& dx, int id, int emptyFirst)
{
    return fillDynamicPrices(ListKind::list, dx, id, emptyFirst != 0);
}

int CB_FillCenyDoWydruku(ConnectionPtr connection, CFlgDataExchange& dx, int id, int withCardPrices)
{
    // The rules go in even when the card prices could not be read; the result tells of both.
    const int cardPrices = withCardPrices ? fillCardPrices(ListKind::combo, connection, dx, id, false) : 1;
    // Neither call empties the box. Slots count from 1 up and rules from 0 down, so they share no
    // item data and one number still identifies the choice.
    const int dynamicPrices = fillDynamicPrices(ListKind::combo, dx, id, false);
    return cardPrices && dynamicPrices ? 1 : 0;
}

int CB_FillPolaWlasneKontrahentow(RecordsetPtr parameters, CFlgDataExchange& dx, int id)
{
    if (!parameters)
        throw com::ComError(E_POINTER);
    // A missing column or a NULL name raises to the caller; the fields added before it stay.
    for (int field = 1; field <= kOwnFields; ++field) {
        std::string name =
            parameters->fields()[base::format("khp_Nazwa%d", field)].value().converted(VT_BSTR).toText();
        if (name.empty())
            name = base::format("Pole własne %d", field);
        CB_Add(dx, id, name.c_str(), static_cast<std::uint32_t>(field));
    }
    for (const ContactField& contact : kContactFields)
        CB_Add(dx, id, contact.name, contact.data);
    return boxThere(ListKind::combo, dx, id) ? 1 : 0;
}

} // namespace qx::controls
