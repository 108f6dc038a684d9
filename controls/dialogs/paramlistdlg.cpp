/*
 * Fills, loads and saves the parameter dialogs whose value is picked from offered choices.
 * SubclassControls builds the choices from the row's source: line-feed separated text, an SQL
 * query or a pair of ProgIDs. LoadParamData and OnLoadData then carry the stored value to the
 * control, while OnSaveData and SaveParamData carry the choice back. In the lists, negative
 * options mark an optional parameter, which gets an "any" entry with identifier -1 at the top. The
 * meaning of value1 to value3 differs between the classes, so a reader of the row must go by its
 * kind.
 */
#include "controls/dialogs/paramlistdlg.h"

#include "controls/cells/sensesub.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/ado/recordset.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtWidgets/QListWidget>

#include <cstdlib>

namespace qx::controls {

namespace {

// Item data is stored unsigned, so -1 lies there as 0xFFFFFFFF; compare it only after a cast back
// to a signed 32-bit integer.
constexpr std::int32_t anyIdent = -1;

// Keeps empty pieces: "a,,b" gives three, "a," gives "a" and an empty one, and an empty source
// gives one empty piece. pairsOf counts by position, so dropping empty pieces would shift texts
// and identifiers against each other.
std::vector<std::string> piecesOf(const std::string& source, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto end = source.find(separator, start);
        pieces.push_back(source.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

struct ListEntry {
    std::string text;
    std::int32_t ident;
};

// Pairs of text and identifier; a text without an identifier after it ends the list.
std::vector<ListEntry> pairsOf(const std::string& source)
{
    const auto pieces = piecesOf(source, '\n');
    std::vector<ListEntry> entries;
    // The bound i + 1 drops a trailing text: "A\n1\nB" makes three pieces, of which only A with 1
    // becomes an entry. An identifier that is not a number reads as 0.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        entries.push_back({pieces[i], static_cast<std::int32_t>(std::atol(pieces[i + 1].c_str()))});
    return entries;
}

bool hasIdent(const ListControl& box, std::int32_t ident)
{
    for (int i = 0; i < box.count(); ++i)
        if (static_cast<std::int32_t>(box.itemData(i)) == ident)
            return true;
    return false;
}

// The "any" entry at the top of an optional list, unless the list has one already.
void insertAnyEntry(ListControl box, std::int32_t options)
{
    // Inserting at 0 moves the other entries down by one, so in an optional list the first source
    // text has position 1. Position lists save and load this shifted number.
    if (options < 0 && !hasIdent(box, anyIdent)) {
        box.insertString(0, ZestAnyWord(options));
        box.setItemData(0, static_cast<std::uint32_t>(anyIdent));
    }
}

// Takes a 32-bit integer only and converts nothing: a null, a text or a 16-bit integer gives the
// fallback.
std::int32_t intOf(const com::Variant& value, std::int32_t fallback)
{
    return value.vt() == VT_I4 ? value.get<VT_I4>() : fallback;
}

} // namespace

// ---- fixed list

CParamDlg_Combo::CParamDlg_Combo(ZEST_PARAMS2* param, int operatorText, int listKind, QWidget* parent)
    : CParamDlg_Base(param, "IDD_PARAM_COMBO", parent), m_nListKind(listKind)
{
    m_bOperatorText = operatorText;
}

void CParamDlg_Combo::SubclassControls()
{
    ListControl box = ListControl::combo(item(IDC_PARAM_LIST));
    const std::string source = m_pParam ? m_pParam->m_strSource : std::string();
    // An empty source differs by kind: pairs need two pieces and give no entry, while texts and
    // positions get one empty entry.
    if (m_nListKind == ZP_LIST_IDENT) {
        for (const ListEntry& entry : pairsOf(source))
            box.setItemData(box.addString(entry.text), static_cast<std::uint32_t>(entry.ident));
    } else {
        // Data 0 keeps a plain entry from being taken for "any", which is recognised by -1.
        for (const std::string& piece : piecesOf(source, '\n'))
            box.setItemData(box.addString(piece), 0);
    }
    insertAnyEntry(box, m_pParam ? m_pParam->m_nOptions : 0);
}

void CParamDlg_Combo::LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant&,
                                    const com::Variant&, const int&)
{
    switch (m_nListKind) {
    case ZP_LIST_TEXT:
        // The value is preferred over the text because SaveParamData may have put "to " before the
        // text, and that form matches no entry.
        m_strText = value1.vt() == VT_BSTR ? value1.get<VT_BSTR>().str() : valueText;
        break;
    case ZP_LIST_INDEX:
        m_nIndex = intOf(value1, 0);
        break;
    default:
        m_nIdent = intOf(value1, 0);
    }
}

void CParamDlg_Combo::OnLoadData(CFlgDataExchange& dx)
{
    switch (m_nListKind) {
    case ZP_LIST_TEXT:
        DLX_CBString(dx, IDC_PARAM_LIST, m_strText.c_str());
        break;
    case ZP_LIST_INDEX:
        DLX_CBIndex(dx, IDC_PARAM_LIST, m_nIndex);
        break;
    default:
        DLX_CBIdent(dx, IDC_PARAM_LIST, m_nIdent);
    }
}

void CParamDlg_Combo::OnSaveData(CFlgDataExchange& dx)
{
    // Only pair lists have identifiers worth reading. Text and position are read for all three
    // kinds, since SaveParamData needs the text for display and the position to recognise "any".
    if (m_nListKind == ZP_LIST_IDENT)
        DSX_CBIdent(dx, IDC_PARAM_LIST, m_nIdent);
    DSX_CBString(dx, IDC_PARAM_LIST, m_strText);
    DSX_CBIndex(dx, IDC_PARAM_LIST, m_nIndex);
    // Position -1 means nothing is selected. That is an error for a mandatory parameter; an
    // optional one goes on and is saved as having no value.
    if (m_nIndex == -1 && m_pParam && m_pParam->m_nOptions >= 0)
        dx.AddError(IDC_PARAM_LIST, "Należy wybrać wartość parametru.");
}

void CParamDlg_Combo::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                    com::Variant& value3, int& noValue)
{
    // Position 0 of an optional list is taken as "any" without a look at its identifier, so a pair
    // list that brings its own -1 entry must put it first.
    const bool any = m_nIndex == 0 && m_pParam && m_pParam->m_nOptions < 0;
    // With the operator text on, a chosen "Open" is shown as "to Open"; "any" and an empty
    // selection stay without the prefix.
    valueText = m_nIndex >= 0 && !any && m_bOperatorText ? "to " + m_strText : m_strText;
    switch (m_nListKind) {
    case ZP_LIST_TEXT:
        value1 = com::Variant(m_strText);
        break;
    case ZP_LIST_INDEX:
        value1 = com::Variant(static_cast<std::int32_t>(m_nIndex));
        break;
    default:
        value1 = com::Variant(m_nIdent);
    }
    value2 = com::Variant::null();
    value3 = com::Variant::null();
    // Value1 is filled even for "any", so a reader must test this flag before using it.
    noValue = m_nIndex < 0 || any;
}

// ---- database lists

CParamDlg_ComboDb::CParamDlg_ComboDb(ZEST_PARAMS2* param, int operatorText, ConnectionPtr connection,
                                     QWidget* parent)
    : CParamDlg_Base(param, "IDD_PARAM_COMBO_DB", parent), m_pConnection(std::move(connection))
{
    m_bOperatorText = operatorText;
}

// Serves both database lists: with identifiers the query gives the identifier in column 0 and the
// text in column 1, without them the text is in column 0.
void CParamDlg_ComboDb::FillFromSource(bool withIdents)
{
    ListControl box = ListControl::combo(item(IDC_PARAM_LIST));
    if (m_pParam && m_pParam->m_nOptions < 0)
        box.setItemData(box.addString(ZestAnyWord(m_pParam->m_nOptions)), static_cast<std::uint32_t>(anyIdent));
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(m_pParam ? m_pParam->m_strSource : std::string(), m_pConnection, ado::adOpenForwardOnly,
               ado::adLockReadOnly, ado::adCmdText);
    // A null text becomes an empty entry, so its row can still be chosen.
    const auto textOf = [](const com::Variant& value) { return value.isNull() ? std::string() : value.toText(); };
    // An empty result has both bof and eof set, and the loop then does not start.
    for (; !rows->bof() && !rows->eof(); rows->moveNext()) {
        // The conversion brings whatever number type the query yields to VT_I4, the only type
        // asked for by get here.
        if (withIdents)
            box.setItemData(box.addString(textOf(rows->fields()[1L].value())),
                            static_cast<std::uint32_t>(rows->fields()[0L].value().converted(VT_I4).get<VT_I4>()));
        else
            box.addString(textOf(rows->fields()[0L].value()));
    }
    rows->close();
}

void CParamDlg_ComboDb::SubclassControls()
{
    FillFromSource(true);
}

void CParamDlg_ComboDb::LoadParamData(const std::string&, const com::Variant& value1, const com::Variant&,
                                      const com::Variant&, const int&)
{
    // The fallback equals the identifier of "any", so an optional parameter not yet set starts on
    // that entry.
    m_nIdent = intOf(value1, -1);
}

void CParamDlg_ComboDb::OnLoadData(CFlgDataExchange& dx)
{
    DLX_CBIdent(dx, IDC_PARAM_LIST, m_nIdent);
}

void CParamDlg_ComboDb::OnSaveData(CFlgDataExchange& dx)
{
    DSX_CBIdent(dx, IDC_PARAM_LIST, m_nIdent);
    // Any negative identifier is refused for a mandatory parameter, so the query's own identifiers
    // must not be negative.
    if (m_nIdent < 0 && m_pParam && m_pParam->m_nOptions >= 0)
        dx.AddError(IDC_PARAM_LIST, "Należy podać wartość parametru.");
}

void CParamDlg_ComboDb::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                      com::Variant& value3, int& noValue)
{
    // The text comes from the live control, not from a member, so this must run while the dialog's
    // controls still exist.
    valueText = VelGetWindowText(item(IDC_PARAM_LIST));
    value1 = com::Variant(m_nIdent);
    value2 = com::Variant::null();
    value3 = com::Variant::null();
    // Identifiers count as a value from 1 up; both 0 and the -1 of "any" set the flag.
    noValue = m_nIdent < 1;
}

CParamDlg_ComboDbString::CParamDlg_ComboDbString(ZEST_PARAMS2* param, int operatorText, ConnectionPtr connection,
                                                 QWidget* parent)
    : CParamDlg_ComboDb(param, operatorText, std::move(connection), parent)
{
}

void CParamDlg_ComboDbString::SubclassControls()
{
    FillFromSource(false);
}

void CParamDlg_ComboDbString::LoadParamData(const std::string& valueText, const com::Variant&, const com::Variant&,
                                            const com::Variant&, const int&)
{
    // SaveParamData stores the list's text without a prefix, so the value text can be matched with
    // the entries as it stands.
    m_strValue = valueText;
}

void CParamDlg_ComboDbString::OnLoadData(CFlgDataExchange& dx)
{
    DLX_CBStringExact(dx, IDC_PARAM_LIST, m_strValue.c_str());
}

void CParamDlg_ComboDbString::OnSaveData(CFlgDataExchange& dx)
{
    DSX_CBString(dx, IDC_PARAM_LIST, m_strValue);
}

void CParamDlg_ComboDbString::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                            com::Variant& value3, int& noValue)
{
    valueText = VelGetWindowText(item(IDC_PARAM_LIST));
    value1 = com::Variant(m_strValue);
    value2 = com::Variant::null();
    value3 = com::Variant::null();
    // No identifier is kept in this class, so "any" has to be recognised by its wording.
    noValue = IsZestAnyWord(valueText);
}

// ---- type-ahead

CParamDlg_Instynkt::CParamDlg_Instynkt(ZEST_PARAMS2* param, int operatorText, com::ComPtr<IUnknown> instance,
                                       QWidget* parent)
    : CParamDlg_Base(param, "IDD_PARAM_INSTYNKT", parent), m_pInstance(std::move(instance))
{
    m_bOperatorText = operatorText;
}

// Defined here because the header only declares CVelSenseSub, and unique_ptr needs the complete
// type to delete it.
CParamDlg_Instynkt::~CParamDlg_Instynkt() = default;

// Splits the source at the first '#' into two ProgIDs and attaches the type-ahead object to the
// edit. Without a '#' the whole source is the first ProgID.
void CParamDlg_Instynkt::SubclassControls()
{
    const std::string source = m_pParam ? m_pParam->m_strSource : std::string();
    const auto hash = source.find('#');
    const std::string first = source.substr(0, hash);
    // The first class is required and its absence raises; the second is optional and falls back to
    // GUID_NULL below.
    if (FAILED(com::clsidFromProgId(first, &m_clsidFirst)))
        throw com::ComError(REGDB_E_CLASSNOTREG);
    if (hash == std::string::npos || FAILED(com::clsidFromProgId(source.substr(hash + 1), &m_clsidSecond)))
        m_clsidSecond = GUID_NULL;
    // A missing instance and an instance without the factory interface end in the same error.
    const auto factory = m_pInstance ? m_pInstance.tryAs<IFlgDataFactory>() : com::ComPtr<IFlgDataFactory>();
    if (!factory)
        throw com::ComError(E_NOINTERFACE);
    m_pSense = std::make_unique<CVelSenseSub>();
    // Both Init calls come before Install, so the edit is attached to an object that already has
    // its classes and factory.
    m_pSense->Init(factory.get(), m_clsidFirst, 20, com::Variant());
    m_pSense->Init(GUID_NULL, GUID_NULL, com::Variant(), m_clsidSecond, com::Variant(), GUID_NULL, GUID_NULL);
    m_pSense->Install(item(IDC_PARAM_VALUE1));
}

void CParamDlg_Instynkt::onDestroy()
{
    // The object is null when SubclassControls raised before creating it. It is released from the
    // edit first, then closed, and only then does the base class handle the destruction.
    if (m_pSense) {
        m_pSense->UnInstall();
        m_pSense->Done();
    }
    CParamDlg_Base::onDestroy();
}

void CParamDlg_Instynkt::LoadParamData(const std::string&, const com::Variant& value1, const com::Variant&,
                                       const com::Variant&, const int&)
{
    m_nIdent = intOf(value1, -1);
}

void CParamDlg_Instynkt::OnLoadData(CFlgDataExchange& dx)
{
    // The entry's name as last chosen, then its identifier: a change of the text would drop an
    // identifier given first. The identifier is a 32-bit integer, as the edit's choices are, so
    // that OK on an unchanged parameter keeps it.
    const bool chosen = m_pParam && m_nIdent >= 1;
    DLX_Text(dx, IDC_PARAM_VALUE1, chosen ? m_pParam->m_strValueText : std::string());
    // Nothing chosen is passed on as null, never as the internal -1.
    if (m_pSense)
        m_pSense->SetID(chosen ? com::Variant(m_nIdent) : com::Variant::null());
}

void CParamDlg_Instynkt::OnSaveData(CFlgDataExchange& dx)
{
    const com::Variant id = m_pSense ? m_pSense->GetID() : com::Variant::null();
    // An identifier of another type, or one below 1, is refused as missing input. Options are not
    // consulted, so this holds for optional parameters too.
    if (id.vt() == VT_I4 && id.get<VT_I4>() > 0)
        m_nIdent = id.get<VT_I4>();
    else
        dx.AddError(IDC_PARAM_VALUE1, "Proszę wprowadzić dane.");
}

void CParamDlg_Instynkt::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                       com::Variant& value3, int& noValue)
{
    valueText = VelGetWindowText(item(IDC_PARAM_VALUE1));
    value1 = com::Variant(m_nIdent);
    value2 = com::Variant::null();
    value3 = com::Variant::null();
    noValue = m_nIdent <= 0;
}

// ---- check lists

CParamDlg_Checklist::CParamDlg_Checklist(ZEST_PARAMS2* param, int operatorText, int, QWidget* parent)
    : CParamDlg_Checklist(param, operatorText, "IDD_PARAM_CHECKLIST", parent)
{
}

// Shared by both check lists; the database variant passes its own template name.
CParamDlg_Checklist::CParamDlg_Checklist(ZEST_PARAMS2* param, int operatorText, const char* templateName,
                                         QWidget* parent)
    : CParamDlg_Base(param, templateName, parent)
{
    m_bOperatorText = operatorText;
}

namespace {

// Calls back with the row of a changed item. The list is also the connection's context, so the
// callback ends with the list.
void watchChecks(QWidget* box, const std::function<void(int)>& changed)
{
    auto* list = qobject_cast<QListWidget*>(box);
    if (!list)
        return;
    // The callback may change other checks, which raises itemChanged again; the flag stops that
    // recursion. It is shared because the lambda holds its captures as constants.
    auto busy = std::make_shared<bool>(false);
    QObject::connect(list, &QListWidget::itemChanged, list, [list, changed, busy](QListWidgetItem* item) {
        if (*busy)
            return;
        *busy = true;
        list->setCurrentItem(item);
        changed(list->row(item));
        *busy = false;
    });
}

// A QListWidget item shows a check box only once it has a check state, so even 0 must be set.
void makeCheckable(ListControl& box)
{
    for (int i = 0; i < box.count(); ++i)
        box.setCheckState(i, 0);
}

} // namespace

void CParamDlg_Checklist::SubclassControls()
{
    ListControl box = ListControl::list(item(IDC_PARAM_CHECKLIST));
    for (const ListEntry& entry : pairsOf(m_pParam ? m_pParam->m_strSource : std::string()))
        box.setItemData(box.addString(entry.text), static_cast<std::uint32_t>(entry.ident));
    insertAnyEntry(box, m_pParam ? m_pParam->m_nOptions : 0);
    makeCheckable(box);
    // Connected after the initial states are set, so filling the list does not call OnCheckChange.
    watchChecks(box.widget(), [this](int index) { OnCheckChange(index); });
}

void CParamDlg_Checklist::OnCheckChange(int index)
{
    ListControl box = ListControl::list(item(IDC_PARAM_CHECKLIST));
    // The exclusive rule works only when "any" stands at position 0; a list without it allows free
    // combinations.
    const bool anyFirst = box.count() > 0 && static_cast<std::int32_t>(box.itemData(0)) == anyIdent;
    // Ticking "any" clears the rest, and ticking another entry clears "any": with 0 ticked, a tick
    // on 3 leaves only 3. Unticking changes nothing else.
    if (index == 0 && anyFirst && box.checkState(0) == 1) {
        for (int i = 1; i < box.count(); ++i)
            box.setCheckState(i, 0);
    } else if (index >= 1 && box.checkState(index) == 1 && anyFirst) {
        box.setCheckState(0, 0);
    }
}

void CParamDlg_Checklist::LoadParamData(const std::string&, const com::Variant&, const com::Variant& value2,
                                        const com::Variant&, const int&)
{
    // Value2 holds the ticked positions, such as "1,3". They fit only while the source gives the
    // same entries in the same order.
    if (value2.vt() == VT_BSTR)
        m_strIndexes = value2.get<VT_BSTR>().str();
}

void CParamDlg_Checklist::OnLoadData(CFlgDataExchange& dx)
{
    ListControl box = ListControl::list(dx.Control(IDC_PARAM_CHECKLIST));
    // With nothing stored, the single empty piece reads as 0 and ticks the first entry, the same
    // one OnSaveData falls back to.
    for (const std::string& piece : piecesOf(m_strIndexes, ','))
        box.setCheckState(std::atoi(piece.c_str()), 1);
}

// Builds three parallel lists from the ticks: positions for loading again, identifiers for the
// value and texts for display.
void CParamDlg_Checklist::OnSaveData(CFlgDataExchange& dx)
{
    const ListControl box = ListControl::list(dx.Control(IDC_PARAM_CHECKLIST));
    m_strIndexes.clear();
    m_strIdents.clear();
    m_strTexts.clear();
    const auto add = [&](int index) {
        const auto ident = static_cast<std::int32_t>(box.itemData(index));
        m_strIndexes += std::to_string(index) + ",";
        m_strIdents += std::to_string(ident) + ",";
        m_strTexts += box.text(index) + ", ";
        // "Any" ticked stands for every entry after it.
        if (index == 0 && ident == anyIdent) {
            // For "any" over entries 5 and 8 the identifiers become "-1,5,8", while positions hold
            // only "0" and the texts only the "any" wording.
            for (int i = 1; i < box.count(); ++i)
                m_strIdents += std::to_string(static_cast<std::int32_t>(box.itemData(i))) + ",";
            // Stops the caller's loop, since the other identifiers are already in the list.
            return false;
        }
        return true;
    };
    bool ticked = false;
    for (int i = 0; i < box.count(); ++i)
        if (box.checkState(i) != 0) {
            ticked = true;
            if (!add(i))
                break;
        }
    // With no tick the first entry is taken: "any" in an optional list, otherwise the first value.
    if (!ticked && box.count() > 0)
        add(0);
    // Each entry left a separator behind it: "1,3," becomes "1,3" here, and the texts below lose
    // the two characters of ", ".
    if (!m_strIndexes.empty())
        m_strIndexes.pop_back();
    if (!m_strIdents.empty())
        m_strIdents.pop_back();
    if (m_strTexts.size() >= 2)
        m_strTexts.resize(m_strTexts.size() - 2);
}

void CParamDlg_Checklist::SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                                        com::Variant& value3, int& noValue)
{
    valueText = m_strTexts;
    value1 = com::Variant(m_strIdents);
    value2 = com::Variant(m_strIndexes);
    // Tests for a leading "-1", the mark of "any". Value1 is then emptied and the full list, such
    // as "-1,5,8", goes to value3.
    if (m_strIdents.rfind("-1", 0) == 0) {
        value1 = com::Variant(std::string());
        value3 = com::Variant(m_strIdents);
    }
    // The flag stays 0 even for "any"; that case shows in the empty value1 and the list in value3.
    noValue = 0;
}

CParamDlg_ChecklistDb::CParamDlg_ChecklistDb(ZEST_PARAMS2* param, int operatorText, ConnectionPtr connection,
                                             QWidget* parent)
    : CParamDlg_Checklist(param, operatorText, "IDD_PARAM_CHECKLIST_DB", parent), m_pConnection(std::move(connection))
{
}

void CParamDlg_ChecklistDb::SubclassControls()
{
    ListControl box = ListControl::list(item(IDC_PARAM_CHECKLIST));
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(m_pParam ? m_pParam->m_strSource : std::string(), m_pConnection, ado::adOpenForwardOnly,
               ado::adLockReadOnly, ado::adCmdText);
    for (; !rows->bof() && !rows->eof(); rows->moveNext()) {
        const com::Variant text = rows->fields()[1L].value();
        box.setItemData(box.addString(text.isNull() ? std::string() : text.toText()),
                        static_cast<std::uint32_t>(rows->fields()[0L].value().converted(VT_I4).get<VT_I4>()));
    }
    rows->close();
    // Put in after the sorted rows, so it stays first.
    if (m_pParam && m_pParam->m_nOptions < 0) {
        // Position 0 matters because OnCheckChange and OnSaveData look for "any" only there.
        box.insertString(0, ZestAnyWord(m_pParam->m_nOptions));
        box.setItemData(0, static_cast<std::uint32_t>(anyIdent));
    }
    // Runs after "any" is in, so that entry gets a check box too.
    makeCheckable(box);
    watchChecks(box.widget(), [this](int index) { OnCheckChange(index); });
}

} // namespace qx::controls
