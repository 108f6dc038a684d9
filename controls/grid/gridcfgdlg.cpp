/*
 * Runs a modal dialog that edits a private copy of a list's configuration, m_Cfg, and shows the
 * effect at once in a sample grid that reads the same copy. List-wide controls pass through
 * RefreshPreview, which saves them and rebuilds the sample. Column controls pass through
 * ApplyColumnChanges, which writes the record of the sample's current column and section. In the
 * other direction, the sample reports its current cell by message, and OnPreviewCell loads that
 * column's settings into the controls. Since filling a control can look like a user's change, the
 * flags m_bInitializing, m_bLoadingList and m_bLoadingColumn hold the handlers back during loads.
 */
#include "controls/grid/gridcfgdlg.h"

#include "controls/core/templatestyles.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/columnstyle.h"
#include "controls/grid/formatcombos.h"
#include "controls/grid/griddialogs.h"
#include "controls/views/colorpicker.h"
#include "controls/views/hyperlink.h"
#include "controls/views/ownerbuttons.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/guard.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <optional>

namespace qx::controls {

namespace {

constexpr const char* kGridCfgTemplate = "IDD_DLG_GRID_CFG";
constexpr DWORD kDropList = kTab | CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
// The position of a name is the value kept in nSumFunction: 0 for "(brak)", 2 for "Średnia". The
// combo is filled in this order and exchanged by index, so moving an entry changes the meaning of
// configurations already saved.
constexpr std::array<const char*, 5> kSumFunctionNames{"(brak)", "Suma", "Średnia", "Minimum", "Maksimum"};
// Runs parallel to m_buttons: wrapper k belongs to control kButtonIds[k]. Loops count to
// m_buttons.size() and index this array, so both must keep the same length and order.
constexpr std::array<UINT, 6> kButtonIds{IDC_CFG_ALIGNLEFT, IDC_CFG_ALIGNCENTER, IDC_CFG_ALIGNRIGHT,
                                         IDC_CFG_BOLD,      IDC_CFG_ITALIC,      IDC_CFG_UNDERLINE};

// Item order matters here. WS_GROUP on IDC_CFG_ALIGNLEFT opens the radio group and WS_GROUP on
// IDC_CFG_BOLD ends it, so the three alignment buttons exclude one another and their position (0
// left, 1 centre, 2 right) is the stored alignment.
qx::ui::DialogTemplate gridCfgDialog()
{
    qx::ui::DialogTemplate dialog{"Parametry listy", {357, 319}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, {}};
    // The IDC_CFG_PREVIEW static merely reserves a rectangle: onInitDialog puts the sample grid
    // there and gives it the same id.
    dialog.items = {
        {"Static", "", IDC_CFG_BAND, {0, 0, 357, 293}, kChild},
        {"Static", "", IDC_CFG_PREVIEW, {14, 11, 328, 102}, kChild},
        {"Button", "Parametry tabeli", -1, {7, 122, 343, 44}, kChild | BS_GROUPBOX},
        {"Button", "C&ieniowanie", IDC_CFG_SHADOW, {14, 134, 62, 10}, kCheck | WS_GROUP},
        {"Button", "&Nagłówki wierszy", IDC_CFG_ROWHEADERS, {80, 134, 80, 10}, kCheck},
        {"Button", "Linie poziom&e", IDC_CFG_HORLINES, {164, 134, 70, 10}, kCheck},
        {"Button", "Linie pionowe", IDC_CFG_VERLINES, {238, 134, 70, 10}, kCheck},
        {"Button", "&Multiwybór", IDC_CFG_MULTISEL, {14, 149, 62, 10}, kCheck},
        {"Button", "Autodopasowanie", IDC_CFG_AUTOFIT, {80, 149, 80, 10}, kCheck},
        {"Static", "Liczba &zamrożonych kolumn:", IDC_CFG_FROZENLABEL, {164, 150, 104, 8}, kChild},
        {"Edit", "", IDC_CFG_FROZEN, {270, 148, 28, 12}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
        {"msctls_updown32", "", IDC_CFG_FROZENSPIN, {298, 148, 10, 12}, kChild | qx::ui::UDS_ARROWKEYS},
        {"Button", "Parametry kolumn", -1, {7, 170, 343, 118}, kChild | BS_GROUPBOX},
        {"Static", "Kolumna:", -1, {14, 184, 38, 8}, kChild},
        {"ComboBox", "", IDC_CFG_COLUMN, {54, 182, 150, 120}, kDropList},
        {"vel_hyperlink", "Lista kolumn", IDC_CFG_COLUMNLIST, {212, 184, 60, 8}, kTab},
        {"Static", "Ogólne", -1, {14, 202, 80, 8}, kChild},
        {"Static", "Nazwa/nagłówek:", -1, {14, 216, 60, 8}, kChild},
        {"Edit", "", IDC_CFG_CAPTION, {76, 214, 104, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
        {"Static", "&Format:", -1, {14, 234, 60, 8}, kChild},
        {"ComboBox", "", IDC_CFG_FORMAT, {76, 232, 104, 120}, kDropList},
        {"Static", "Podsumowanie:", -1, {14, 252, 60, 8}, kChild},
        {"ComboBox", "", IDC_CFG_SUMFUNCTION, {76, 250, 104, 80}, kDropList},
        {"Static", "", -1, {188, 200, 1, 82}, kChild | SS_ETCHEDVERT},
        {"Static", "Sekcja:   ", -1, {194, 202, 38, 8}, kChild},
        {"ComboBox", "", IDC_CFG_SECTION, {234, 200, 108, 60}, kDropList},
        {"Static", "&Czcionka:", -1, {194, 218, 38, 8}, kChild},
        {"ComboBox", "", IDC_CFG_FACE, {234, 216, 76, 150}, kDropList | CBS_SORT},
        {"ComboBox", "", IDC_CFG_SIZE, {312, 216, 30, 150}, kTab | CBS_DROPDOWN | WS_VSCROLL},
        {"Button", "LEFT", IDC_CFG_ALIGNLEFT, {234, 233, 16, 14}, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
        {"Button", "CENTER", IDC_CFG_ALIGNCENTER, {251, 233, 16, 14}, kChild | BS_AUTORADIOBUTTON},
        {"Button", "RIGHT", IDC_CFG_ALIGNRIGHT, {268, 233, 16, 14}, kChild | BS_AUTORADIOBUTTON},
        {"Button", "Pogrubienie", IDC_CFG_BOLD, {292, 233, 16, 14}, kCheck | WS_GROUP},
        {"Button", "Pochylenie", IDC_CFG_ITALIC, {309, 233, 16, 14}, kCheck},
        {"Button", "Podkreślenie", IDC_CFG_UNDERLINE, {326, 233, 16, 14}, kCheck},
        {"Static", "Tło:", -1, {194, 253, 38, 8}, kChild},
        {"vel_colorpicker", "", IDC_CFG_BACKCOLOR, {234, 251, 108, 13}, kTab, WS_EX_CLIENTEDGE},
        {"Static", "Tekst:", -1, {194, 270, 38, 8}, kChild},
        {"vel_colorpicker", "", IDC_CFG_TEXTCOLOR, {234, 268, 108, 13}, kTab, WS_EX_CLIENTEDGE},
        {"Button", "Przywróć domyślne", IDC_CFG_DEFAULTS, {7, 299, 80, 14}, kTab},
        {"Button", "OK", IDOK, {189, 299, 50, 14}, kTab | BS_DEFPUSHBUTTON},
        {"Button", "Anuluj", IDCANCEL, {243, 299, 50, 14}, kTab},
        {"Button", "Pomoc", IDHELP, {297, 299, 50, 14}, kTab},
    };
    return dialog;
}

// The pictures of the alignment and font buttons, drawn in the button text colour.
QPixmap buttonPicture(UINT id)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QColor ink = GetSysColor(COLOR_BTNTEXT);
    painter.setPen(ink);
    if (id == IDC_CFG_ALIGNLEFT || id == IDC_CFG_ALIGNCENTER || id == IDC_CFG_ALIGNRIGHT) {
        // Five lines at y = 3, 5, 8, 10 and 13. The even ones are 12 pixels long and span x 2 to
        // 13 in every picture; the 8-pixel ones carry the alignment, spanning 2 to 9 for left, 4
        // to 11 for centre and 6 to 13 for right.
        for (int line = 0; line < 5; ++line) {
            const int length = line % 2 == 0 ? 12 : 8;
            const int left = id == IDC_CFG_ALIGNLEFT ? 2 : id == IDC_CFG_ALIGNRIGHT ? 14 - length : 8 - length / 2;
            painter.drawLine(left, 3 + line * 2 + line / 2, left + length - 1, 3 + line * 2 + line / 2);
        }
        return picture;
    }
    QFont font("Liberation Serif");
    font.setPixelSize(13);
    font.setBold(id == IDC_CFG_BOLD);
    font.setItalic(id == IDC_CFG_ITALIC);
    font.setUnderline(id == IDC_CFG_UNDERLINE);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, id == IDC_CFG_BOLD ? "B" : id == IDC_CFG_ITALIC ? "I" : "U");
    return picture;
}

// Answers a pointer into the column itself, so a write through it changes the record. A section
// outside the three, such as the initial -1, gives nullptr and the caller skips the font.
std::string* fontOf(CVelColInfoCustImpl& column, int section)
{
    switch (section) {
    case kSectionData: return &column.strRowFont;
    case kSectionHeader: return &column.strHeaderFont;
    case kSectionSummary: return &column.strSumFont;
    default: return nullptr;
    }
}

// Pointers to the colours and alignment of one section inside a column record. They let
// ExchangeColumn load and save any section with the same code, and hold only as long as the record
// stays where it is.
struct SectionLook {
    COLORREF* back;
    COLORREF* text;
    std::int32_t* align;
};

std::optional<SectionLook> lookOf(CVelColInfoCustImpl& column, int section)
{
    switch (section) {
    case kSectionData: return SectionLook{&column.clrRowBack, &column.clrRowText, &column.nRowAlign};
    case kSectionHeader: return SectionLook{&column.clrHeaderBack, &column.clrHeaderText, &column.nHeaderAlign};
    case kSectionSummary: return SectionLook{&column.clrSumBack, &column.clrSumText, &column.nSumAlign};
    default: return std::nullopt;
    }
}

// The default colour travels as the flag in WPARAM, which tells the picker to show its automatic
// choice; the colour value goes along in LPARAM either way.
void DLX_ColorPicker(CFlgDataExchange& dx, int id, COLORREF colour)
{
    if (QWidget* picker = dx.Control(id))
        qx::ui::sendMessage(picker, CPM_SETCOLOR, IsDefaultColor(colour) ? 1 : 0, static_cast<LPARAM>(colour));
}

// The picker fills both locals while the message is sent. They start as "not automatic" and the
// present colour, so a picker that writes nothing leaves the colour as it was, as does a missing
// one.
void DSX_ColorPicker(CFlgDataExchange& dx, int id, COLORREF& colour)
{
    QWidget* picker = dx.Control(id);
    if (!picker)
        return;
    int automatic = 0;
    COLORREF chosen = colour;
    qx::ui::sendMessage(picker, CPM_GETCOLOR, reinterpret_cast<WPARAM>(&automatic), qx::ui::toLParam(&chosen));
    colour = automatic ? kDefaultColor : chosen;
}

} // namespace

// Decides which column controls make sense for a cell type. A summary function needs both an
// amount column and a summary grid. An image column has a font in its header alone, yet loses the
// text colour just in the data section: for vftImage with kSectionSummary, font is false and
// textColour is true.
ColumnControlStates ColumnControlsEnabled(std::int32_t cellType, int section, bool summaryGrid)
{
    ColumnControlStates states;
    switch (cellType) {
    case vftText:
    case vftChoice:
    case vftChoiceList:
    case vftImage:
    case vftComboBox: states.format = false; break;
    default: states.format = true;
    }
    states.summary = cellType == vftAmount && summaryGrid;
    states.font = !(cellType == vftImage && section != kSectionHeader);
    states.textColour = !(cellType == vftImage && section == kSectionData);
    return states;
}

// Copies the container's configuration and wires the controls to their handlers. With no container
// or no configuration, m_Cfg keeps its initial state.
CGridCfgDlg::CGridCfgDlg(CBaseCnt* container, QWidget* parent) : CFlgDialog(kGridCfgTemplate, parent), m_pCnt(container)
{
    RegisterDialogTemplate(kGridCfgTemplate, gridCfgDialog());
    for (auto& button : m_buttons)
        button = std::make_unique<CBmpButton>();
    m_strHelpTopic = "Parametry_listy";
    if (m_pCnt && m_pCnt->GetCfg())
        m_Cfg.Clone(m_pCnt->GetCfg());
    SetColorWindowBkgnd(IDC_CFG_BAND);

    for (const UINT id : {IDC_CFG_FORMAT, IDC_CFG_SUMFUNCTION, IDC_CFG_FACE, IDC_CFG_SIZE})
        onControl(id, CBN_SELCHANGE, [this] { ApplyColumnChanges(); });
    // The size combo has an edit field, and typing there reports CBN_EDITCHANGE instead of
    // CBN_SELCHANGE, so it needs this second handler.
    onControl(IDC_CFG_SIZE, CBN_EDITCHANGE, [this] { ApplyColumnChanges(); });
    // Checking one alignment button unchecks its neighbour, so the looks of all six are refreshed,
    // not just those of the clicked one.
    for (const UINT id : kButtonIds)
        onControl(id, BN_CLICKED, [this] {
            UpdateButtonLooks();
            ApplyColumnChanges();
        });
    for (const UINT id : {IDC_CFG_TEXTCOLOR, IDC_CFG_BACKCOLOR})
        for (const UINT code : {CPN_SELCHANGE, CPN_CLOSEUP})
            onControl(id, qx::ui::notifyCommandCode(code), [this] { ApplyColumnChanges(); });
    onControl(IDC_CFG_CAPTION, EN_CHANGE, [this] { OnCaptionChanged(); });
    // Shading and a column's own background exclude each other in the dialog: the background
    // picker is disabled while shading is checked.
    onControl(IDC_CFG_SHADOW, BN_CLICKED, [this] {
        RefreshPreview();
        UpdateBackColourPicker();
    });
    for (const UINT id : {IDC_CFG_ROWHEADERS, IDC_CFG_HORLINES, IDC_CFG_VERLINES})
        onControl(id, BN_CLICKED, [this] { RefreshPreview(); });
    onControl(IDC_CFG_FROZEN, EN_CHANGE, [this] { RefreshPreview(); });
    onControl(IDC_CFG_AUTOFIT, BN_CLICKED, [this] { OnAutofit(); });
    // The combo does not load the column's settings itself. It moves the sample's selection, and
    // loading is left to OnPreviewCell. An id still at -1 means that nothing is chosen.
    onControl(IDC_CFG_COLUMN, CBN_SELCHANGE, [this] {
        std::int32_t id = -1;
        CFlgDataExchange dx = MakeExchange();
        DSX_CBIdent(dx, IDC_CFG_COLUMN, id);
        if (m_pGrid && !m_bInitializing && id >= 0)
            m_pGrid->SelectColumn(id);
    });
    onControl(IDC_CFG_SECTION, CBN_SELCHANGE, [this] {
        std::int32_t code = -1;
        CFlgDataExchange dx = MakeExchange();
        DSX_CBIdent(dx, IDC_CFG_SECTION, code);
        // Sections are selected by the code stored with the combo entry, and a code must be above
        // 0 to be accepted; -1 stands for no choice.
        if (m_pGrid && !m_bInitializing && code > 0)
            m_pGrid->SelectSection(code);
    });
    onControl(IDC_CFG_COLUMNLIST, qx::ui::notifyCommandCode(HLN_ACTIVATE), [this] { ShowColumnList(); });
    onCommand(IDC_CFG_DEFAULTS, [this] { RestoreDefaults(); });
    // LPARAM packs the row in its low word and the column in its high word: 0x00020003 is row 3,
    // column 2. Both arrive as unsigned 16-bit values, so a negative index cannot be passed this
    // way.
    onMessage(WM_VEL_PREVIEWCELL, [this](WPARAM section, LPARAM cell) {
        OnPreviewCell(static_cast<int>(section), static_cast<int>(LOWORD(static_cast<std::uintptr_t>(cell))),
                      static_cast<int>(HIWORD(static_cast<std::uintptr_t>(cell))));
        return LRESULT{0};
    });
    onMessage(WM_VEL_PREVIEWFOCUS, [this](WPARAM, LPARAM) {
        // The area must cover the frame that paintEvent draws around the sample, 10 pixels out (7
        // at the bottom) plus one more for the focused outline. If that frame grows, these margins
        // have to grow as well.
        if (m_pGrid)
            update(m_pGrid->geometry().adjusted(-13, -13, 13, 10));
        return LRESULT{0};
    });
}

CGridCfgDlg::~CGridCfgDlg() = default;

bool CGridCfgDlg::onInitDialog()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Handlers that run while the base class sets up the controls find this flag and return, as
    // there is no sample or current column yet.
    m_bInitializing = true;
    // -1 means no current cell: CurrentRecord then answers nullptr, and the first cell reported to
    // OnPreviewCell differs from it and gets loaded.
    m_nCurRow = m_nCurCol = m_nCurSection = -1;
    const bool result = CFlgDialog::onInitDialog();

    QWidget* placeholder = item(IDC_CFG_PREVIEW);
    // The dialog is the parent and thereby owns the sample. The sample gets the address of m_Cfg,
    // not a copy, so an edit needs no transfer, just a call that makes the sample read it again.
    m_pGrid = new CCustGrid(this);
    m_pGrid->m_pDlg = this;
    m_pGrid->m_pCnt = m_pCnt;
    m_pGrid->m_pCfg = &m_Cfg;
    if (placeholder) {
        m_pGrid->setGeometry(placeholder->geometry());
        placeholder->hide();
        // deleteLater leaves the static alive until control returns to the event loop. Its id is
        // cleared so that item(IDC_CFG_PREVIEW) cannot find it in place of the sample.
        placeholder->deleteLater();
        qx::ui::setControlId(placeholder, 0);
    }
    qx::ui::setControlId(m_pGrid, IDC_CFG_PREVIEW);
    m_pGrid->OnGridInitialUpdate();
    m_pGrid->show();
    m_nCurSection = kSectionData;
    m_bInitializing = false;

    FillColumnCombo();
    // Each entry carries its section code as data, which ShowSection and the selection handler
    // rely on. The summary section is offered just when the container has a summary grid.
    if (auto* sections = qobject_cast<QComboBox*>(item(IDC_CFG_SECTION))) {
        const QSignalBlocker quiet(sections);
        sections->clear();
        sections->addItem(QString::fromUtf8("Nagłówek"), kSectionHeader);
        sections->addItem(QString::fromUtf8("Dane"), kSectionData);
        if (m_pCnt && m_pCnt->IsSummaryGridPresent())
            sections->addItem(QString::fromUtf8("Podsumowanie"), kSectionSummary);
    }
    // Both combos are filled before this point, because ShowSection and ShowCurrentColumn can
    // select nothing but entries that already exist.
    m_pGrid->PlaceInitialCell();
    ShowSection(m_nCurSection);
    UpdateBackColourPicker();
    ShowCurrentColumn();
    // The column list is offered when the container allows customizing both the grid and its
    // columns; either refusal, or no container, hides the link.
    if (!m_pCnt || !m_pCnt->GetAllowCustomizeGrid() || !m_pCnt->GetAllowCustomizeColumns())
        if (QWidget* link = item(IDC_CFG_COLUMNLIST)) {
            link->setEnabled(false);
            link->hide();
        }
    QGuiApplication::restoreOverrideCursor();
    return result;
}

// With m_pGrid cleared, RefreshPreview, CurrentRecord and paintEvent return early if they are
// called during teardown. The button wrappers let go of their controls before the base class goes
// on.
void CGridCfgDlg::onDestroy()
{
    // The sample goes with the dialog's controls.
    m_pGrid = nullptr;
    for (auto& button : m_buttons)
        button->Unhook();
    CFlgDialog::onDestroy();
}

// The list-wide settings.

void CGridCfgDlg::OnLoadData(CFlgDataExchange& dx)
{
    // Without this flag the first check box set below could start RefreshPreview, which saves all
    // list-wide controls, including those not loaded yet, and would overwrite m_Cfg with their old
    // values.
    m_bLoadingList = true;
    // Loading happens again in RestoreDefaults, so a wrapper that already holds its control is
    // left alone.
    for (std::size_t k = 0; k < m_buttons.size(); ++k)
        if (!m_buttons[k]->IsHooked() && m_buttons[k]->SubclassDlgItem(static_cast<int>(kButtonIds[k]), this)) {
            m_buttons[k]->SetBitmap(buttonPicture(kButtonIds[k]));
            m_buttons[k]->SetFlat(true);
            m_buttons[k]->SetColors(GetSysColor(COLOR_HIGHLIGHT), BlendColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT), 30));
        }
    // A container that needs its header column does not let the user switch it off.
    if (m_pCnt && m_pCnt->RequireHeaderCol())
        if (QWidget* headers = item(IDC_CFG_ROWHEADERS))
            headers->setEnabled(false);
    FillLists();
    DLX_Text(dx, IDC_CFG_FROZEN, m_Cfg.GetFrozenColCount());
    DLX_Check(dx, IDC_CFG_SHADOW, m_Cfg.IsShadowMode() ? 1 : 0);
    DLX_Check(dx, IDC_CFG_ROWHEADERS, m_Cfg.IsRowHeaderVisible() ? 1 : 0);
    DLX_Check(dx, IDC_CFG_HORLINES, m_Cfg.IsHorLinesVisible() ? 1 : 0);
    DLX_Check(dx, IDC_CFG_VERLINES, m_Cfg.IsVerLinesVisible() ? 1 : 0);
    DLX_Check(dx, IDC_CFG_MULTISEL, m_Cfg.IsMultiSelMode() ? 1 : 0);
    DLX_Check(dx, IDC_CFG_AUTOFIT, m_Cfg.IsAutoStretchColumns() ? 1 : 0);
    UpdateButtonLooks();
    m_bLoadingList = false;
    // Called after the flag is cleared on purpose: it ends in RefreshPreview, so once the dialog
    // is running a load finishes with a single save and rebuild instead of one for each control.
    OnAutofit();
    if (QWidget* multi = item(IDC_CFG_MULTISEL))
        multi->setEnabled(m_Cfg.AllowMultiSelMode() != 0);
}

void CGridCfgDlg::OnSaveData(CFlgDataExchange& dx)
{
    // An emptied field counts as 0 frozen columns and shows it. Should the new text report a
    // change and cause a nested save, that one finds "0" and does not repeat this step.
    if (auto* frozen = qobject_cast<QLineEdit*>(item(IDC_CFG_FROZEN)); frozen && frozen->text().isEmpty())
        frozen->setText("0");
    long frozen = 0;
    int shadow = 0;
    int headers = 0;
    int horizontal = 0;
    int vertical = 0;
    int multi = 0;
    int autofit = 0;
    DSX_Text(dx, IDC_CFG_FROZEN, frozen);
    DSX_Check(dx, IDC_CFG_SHADOW, shadow);
    DSX_Check(dx, IDC_CFG_ROWHEADERS, headers);
    DSX_Check(dx, IDC_CFG_HORLINES, horizontal);
    DSX_Check(dx, IDC_CFG_VERLINES, vertical);
    DSX_Check(dx, IDC_CFG_MULTISEL, multi);
    DSX_Check(dx, IDC_CFG_AUTOFIT, autofit);
    m_Cfg.SetFrozenColCount(frozen);
    m_Cfg.SetShadowMode(shadow);
    m_Cfg.SetRowHeaderVisible(headers);
    m_Cfg.SetHorLinesVisible(horizontal);
    m_Cfg.SetVerLinesVisible(vertical);
    m_Cfg.SetMultiSel(multi);
    m_Cfg.SetAutoStretchColumns(autofit);
}

// Runs on every load, so each list is cleared before it is filled. The signal blockers keep the
// passing selections from being taken for the user's choices.
void CGridCfgDlg::FillLists()
{
    const long shown = m_Cfg.GetMaxVisibleColumns();
    if (auto* faces = qobject_cast<QComboBox*>(item(IDC_CFG_FACE))) {
        const QSignalBlocker quiet(faces);
        faces->clear();
        QStringList families = QFontDatabase::families();
        LogFont standard;
        ParseFontText(kDefaultFontText, standard);
        // The default face is always offered, whatever fonts the system has.
        families.append(QString::fromStdString(standard.faceName));
        // The default face was appended at the end and has to be sorted into place.
        families.sort(Qt::CaseInsensitive);
        faces->addItems(families);
    }
    if (auto* sizes = qobject_cast<QComboBox*>(item(IDC_CFG_SIZE))) {
        const QSignalBlocker quiet(sizes);
        sizes->clear();
        // The size in points is stored as item data too, because ExchangeColumn finds the entry by
        // number and not by text.
        for (int size = 8; size <= 72; ++size)
            sizes->addItem(QString::number(size), size);
    }
    if (auto* functions = qobject_cast<QComboBox*>(item(IDC_CFG_SUMFUNCTION))) {
        const QSignalBlocker quiet(functions);
        functions->clear();
        for (const char* name : kSumFunctionNames)
            functions->addItem(QString::fromUtf8(name));
    }
    // The lower limit goes in WPARAM and the upper one in LPARAM, so the spinner runs from 0 to
    // the largest number of visible columns.
    if (QWidget* spin = item(IDC_CFG_FROZENSPIN))
        qx::ui::sendMessage(spin, qx::ui::UDM_SETRANGE32, 0, static_cast<LPARAM>(shown));
}

// Leaves the combo with no selection; the caller picks the entry afterwards. Signals are blocked
// so that refilling does not move the sample's selection.
void CGridCfgDlg::FillColumnCombo()
{
    auto* columns = qobject_cast<QComboBox*>(item(IDC_CFG_COLUMN));
    if (!columns)
        return;
    const QSignalBlocker quiet(columns);
    m_Cfg.FillVisibleColumnsComboBox(this, IDC_CFG_COLUMN);
    columns->setCurrentIndex(-1);
}

// One column's settings.

void CGridCfgDlg::FillFormatCombo(std::int32_t cellType)
{
    auto* formats = qobject_cast<QComboBox*>(item(IDC_CFG_FORMAT));
    if (!formats)
        return;
    const QSignalBlocker quiet(formats);
    formats->setEnabled(true);
    formats->clear();
    switch (cellType) {
    case vftAmount: FillCurrencyFormatsComboBox(formats); break;
    case vftDate: FillDateFormatsComboBox(formats); break;
    case vftCheck: FillBoolFormatsComboBox(formats); break;
    // The section and the summary argument are arbitrary here, since the format state depends on
    // the cell type alone. A type outside the three above gets an empty list, disabled for text,
    // choice, image and combo box columns.
    default: formats->setEnabled(ColumnControlsEnabled(cellType, kSectionData, false).format);
    }
    formats->setCurrentIndex(-1);
}

// Moves one column's settings from the record to the controls, or back when saving is true.
// Caption, format and summary function belong to the whole column; font, colours and alignment
// belong to the given section. A save must name the column and section loaded last, or one
// section's look is written into another. An unknown section leaves font, colours and alignment
// untouched.
void CGridCfgDlg::ExchangeColumn(CVelColInfoCustImpl* column, bool saving, int section)
{
    if (!column)
        return;
    CFlgDataExchange dx = MakeExchange();
    const auto type = static_cast<VelFieldType>(column->nCellType);
    LogFont font;
    int size = 10;
    if (!saving) {
        // OnPreviewCell loads a new column while m_nCurCol still names the previous one. Without
        // this flag, a change reported by a half-filled control would write the new column's
        // values into the previous record.
        m_bLoadingColumn = true;
        // The default caption is written into the record itself, not just displayed, so it stays
        // there as the column's caption.
        if (column->strCaption.empty())
            column->strCaption = column->strDefCaption;
        const ColumnControlStates states =
            ColumnControlsEnabled(type, section, m_pCnt && m_pCnt->IsSummaryGridPresent());
        if (QWidget* summary = item(IDC_CFG_SUMFUNCTION))
            summary->setEnabled(states.summary);
        for (const UINT id : {IDC_CFG_FACE, IDC_CFG_SIZE, IDC_CFG_BOLD, IDC_CFG_ITALIC, IDC_CFG_UNDERLINE})
            if (QWidget* control = item(static_cast<int>(id)))
                control->setEnabled(states.font);
        if (QWidget* text = item(IDC_CFG_TEXTCOLOR))
            text->setEnabled(states.textColour);
        // The format list depends on the type and has to be filled before DLX_ComboBoxColumnFormat
        // can select the stored format in it.
        FillFormatCombo(type);
        if (const std::string* text = fontOf(*column, section)) {
            // An empty font text stands for the default font. lfHeight holds negative tenths of a
            // point: -90 gives 9, and saving turns 9 back into -90.
            ParseFontText(text->empty() ? std::string_view(kDefaultFontText) : std::string_view(*text), font);
            size = font.lfHeight / -10;
        }
        DLX_Text(dx, IDC_CFG_CAPTION, column->strCaption);
        DLX_ComboBoxColumnFormat(dx, type, IDC_CFG_FORMAT, column->strFormat);
        DLX_CBIndex(dx, IDC_CFG_SUMFUNCTION, column->nSumFunction);
        // Any weight above 400 shows as bold, and saving writes 700 for it, so a weight of 600
        // does not survive a save.
        DLX_Check(dx, IDC_CFG_BOLD, font.lfWeight > 400 ? 1 : 0);
        DLX_Check(dx, IDC_CFG_ITALIC, font.lfItalic ? 1 : 0);
        DLX_Check(dx, IDC_CFG_UNDERLINE, font.lfUnderline ? 1 : 0);
        if (auto* faces = qobject_cast<QComboBox*>(item(IDC_CFG_FACE))) {
            const QSignalBlocker quiet(faces);
            const int found = faces->findText(QString::fromStdString(font.faceName), Qt::MatchFixedString);
            if (found >= 0)
                faces->setCurrentIndex(found);
        }
        if (auto* sizes = qobject_cast<QComboBox*>(item(IDC_CFG_SIZE))) {
            const QSignalBlocker quiet(sizes);
            // A size outside 8 to 72 has no entry, findData gives -1 and the combo goes blank.
            // Saving then keeps the stored size.
            sizes->setCurrentIndex(sizes->findData(size));
        }
    } else {
        DSX_Text(dx, IDC_CFG_CAPTION, column->strCaption);
        DSX_ComboBoxColumnFormat(dx, type, IDC_CFG_FORMAT, column->strFormat);
        int function = column->nSumFunction;
        DSX_CBIndex(dx, IDC_CFG_SUMFUNCTION, function);
        // A negative index means no entry is chosen, and the stored function is kept.
        if (function >= 0)
            column->nSumFunction = function;
        int bold = 0;
        int italic = 0;
        int underline = 0;
        DSX_Check(dx, IDC_CFG_BOLD, bold);
        DSX_Check(dx, IDC_CFG_ITALIC, italic);
        DSX_Check(dx, IDC_CFG_UNDERLINE, underline);
        if (std::string* text = fontOf(*column, section)) {
            // The old font supplies face and size where the controls give none. A stored -60 loads
            // as a blank size combo; on saving, the size starts at 6, the blank text is no number,
            // and -60 is written again. Weight, italic and underline come from the buttons alone.
            LogFont previous;
            ParseFontText(text->empty() ? std::string_view(kDefaultFontText) : std::string_view(*text), previous);
            size = previous.lfHeight / -10;
            font.faceName = previous.faceName;
            // 31 characters is the limit of a LOGFONT face name without its terminator.
            if (const auto* faces = qobject_cast<QComboBox*>(item(IDC_CFG_FACE)); faces && faces->currentIndex() >= 0)
                font.faceName = faces->currentText().left(31).toStdString();
            // A size typed without choosing an entry counts when it is a whole number of points.
            if (const auto* sizes = qobject_cast<QComboBox*>(item(IDC_CFG_SIZE))) {
                bool number = false;
                const int typed = sizes->currentText().toInt(&number);
                // Text such as "0", "1000" or "abc" fails this test; the chosen entry then counts,
                // or the previous size if there is none.
                if (number && typed > 0 && typed <= 999)
                    size = typed;
                else if (sizes->currentIndex() >= 0)
                    size = sizes->currentData().toInt();
            }
            font.lfHeight = size * -10;
            font.lfWeight = bold ? 700 : 400;
            font.lfItalic = italic ? 1 : 0;
            font.lfUnderline = underline ? 1 : 0;
            font.lfCharSet = kEastEuropeCharSet;
            *text = FormatFontText(font);
        }
    }
    if (const std::optional<SectionLook> look = lookOf(*column, section)) {
        if (!saving) {
            DLX_ColorPicker(dx, IDC_CFG_BACKCOLOR, *look->back);
            DLX_ColorPicker(dx, IDC_CFG_TEXTCOLOR, *look->text);
            // The index within the radio group is the stored alignment: 0 checks left, 1 centre, 2
            // right. On saving, a negative result means no button is checked and the record keeps
            // its value.
            DLX_Radio(dx, IDC_CFG_ALIGNLEFT, *look->align);
        } else {
            DSX_ColorPicker(dx, IDC_CFG_BACKCOLOR, *look->back);
            DSX_ColorPicker(dx, IDC_CFG_TEXTCOLOR, *look->text);
            int align = *look->align;
            DSX_Radio(dx, IDC_CFG_ALIGNLEFT, align);
            if (align >= 0)
                *look->align = align;
        }
    }
    if (!saving) {
        // The looks follow the check states, so they are updated once the font and alignment
        // buttons are set, and the flag is dropped last.
        UpdateButtonLooks();
        m_bLoadingColumn = false;
    }
}

// Translates the sample's column number into an index of m_Cfg. It is asked anew for each change
// and the pointer is not kept, because reordering or restoring defaults can change which record
// belongs to the column.
CVelColInfoCustImpl* CGridCfgDlg::CurrentRecord()
{
    if (m_nCurCol < 0 || !m_pGrid)
        return nullptr;
    return m_Cfg.GetColumnInfo(m_pGrid->GetCfgIndexFromCol(m_nCurCol));
}

void CGridCfgDlg::ApplyColumnChanges()
{
    // Controls filled while a column loads report changes of their own; they are no user's.
    if (m_bInitializing || m_bLoadingColumn || m_bLoadingList)
        return;
    CVelColInfoCustImpl* record = CurrentRecord();
    if (!record)
        return;
    // The record is written first, since the sample takes the column's new look from m_Cfg.
    ExchangeColumn(record, true, m_nCurSection);
    m_pGrid->ApplyColumn(m_nCurCol, true);
}

void CGridCfgDlg::OnCaptionChanged()
{
    if (m_bLoadingColumn || m_bInitializing)
        return;
    CVelColInfoCustImpl* record = CurrentRecord();
    if (!record)
        return;
    // Typing changes the caption alone, so the record gets just that field and the sample just a
    // new heading, without a full exchange at each keystroke.
    record->strCaption = qx::ui::windowText(item(IDC_CFG_CAPTION));
    m_pGrid->SetColumnCaption(m_nCurCol, record->strCaption);
}

void CGridCfgDlg::OnPreviewCell(int section, int row, int column)
{
    // Columns up to kHeaderCols hold row headers and have no record to edit.
    if (column <= CCustGrid::kHeaderCols)
        return;
    // A repeated report of the same cell does not reload the controls. If no record is found, the
    // current cell stays as it was, so later edits still go to the column on display.
    if (column != m_nCurCol || row != m_nCurRow) {
        CVelColInfoCustImpl* record = m_pGrid ? m_Cfg.GetColumnInfo(m_pGrid->GetCfgIndexFromCol(column)) : nullptr;
        if (!record)
            return;
        ExchangeColumn(record, false, section);
    }
    // The position changes after the load, so that the controls and the current column agree from
    // here on.
    m_nCurCol = column;
    m_nCurRow = row;
    m_nCurSection = section;
    ShowSection(section);
    ShowCurrentColumn();
}

void CGridCfgDlg::ShowSection(int section)
{
    auto* sections = qobject_cast<QComboBox*>(item(IDC_CFG_SECTION));
    if (!sections)
        return;
    // Without the blocker, selecting the entry would call SelectSection on the sample, which is
    // where this change came from.
    const QSignalBlocker quiet(sections);
    const int found = sections->findData(section);
    if (found >= 0)
        sections->setCurrentIndex(found);
}

// Follows the sample's current cell, not m_nCurCol, and selects the entry by nColumnID, as
// positions in the combo need not match the sample's columns.
void CGridCfgDlg::ShowCurrentColumn()
{
    auto* columns = qobject_cast<QComboBox*>(item(IDC_CFG_COLUMN));
    int row = 0;
    int column = 0;
    if (!columns || !m_pGrid || !m_pGrid->GetCurrentCell(row, column))
        return;
    const CVelColInfoCustImpl* record = m_Cfg.GetColumnInfo(m_pGrid->GetCfgIndexFromCol(column));
    if (!record)
        return;
    const QSignalBlocker quiet(columns);
    DLX_CBIdent(columns, record->nColumnID);
}

// List-wide changes.

void CGridCfgDlg::RefreshPreview()
{
    if (m_bInitializing || m_bLoadingList || !m_pGrid)
        return;
    // The sample draws from m_Cfg, so the controls have to be saved before it rebuilds; otherwise
    // it would show the previous settings.
    SaveData();
    m_pGrid->ApplyListSettings();
    m_pGrid->RebuildColumns(true);
}

void CGridCfgDlg::UpdateBackColourPicker()
{
    const auto* shadow = qobject_cast<QAbstractButton*>(item(IDC_CFG_SHADOW));
    if (QWidget* back = item(IDC_CFG_BACKCOLOR))
        back->setEnabled(!(shadow && shadow->isChecked()));
}

// Frozen columns do not apply while columns are fitted to the width, so the count is disabled.
// OnSaveData still reads it, and the number is kept for when fitting is switched off.
void CGridCfgDlg::OnAutofit()
{
    const auto* autofit = qobject_cast<QAbstractButton*>(item(IDC_CFG_AUTOFIT));
    const bool fitted = autofit && autofit->isChecked();
    for (const UINT id : {IDC_CFG_FROZEN, IDC_CFG_FROZENLABEL})
        if (QWidget* control = item(static_cast<int>(id)))
            control->setEnabled(!fitted);
    RefreshPreview();
}

// A pressed alignment or font button shows highlighted, as the push-like buttons it stands for.
void CGridCfgDlg::UpdateButtonLooks()
{
    for (std::size_t k = 0; k < m_buttons.size(); ++k)
        if (const auto* button = qobject_cast<QAbstractButton*>(item(static_cast<int>(kButtonIds[k])))) {
            m_buttons[k]->Highlight(button->isChecked());
            const_cast<QAbstractButton*>(button)->update();
        }
}

void CGridCfgDlg::ShowColumnList()
{
    if (!m_pCnt || !m_pCnt->GetAllowCustomizeGrid())
        return;
    CColumnsListDlg columns(&m_Cfg, nullptr);
    if (columns.DoModal() != IDOK)
        return;
    // No more columns can be frozen than remain visible: with 5 frozen and 3 checked, the field
    // becomes 3.
    const long checked = columns.GetCheckedCount();
    if (auto* frozen = qobject_cast<QLineEdit*>(item(IDC_CFG_FROZEN)); frozen && frozen->text().toLong() > checked) {
        frozen->setText(QString::number(checked));
    }
    m_Cfg.ApplyColumnTranslation(columns.Order(), columns.Checks());
    m_pGrid->RebuildColumns(false);
    auto* combo = qobject_cast<QComboBox*>(item(IDC_CFG_COLUMN));
    // The chosen column id is read before FillColumnCombo clears the selection.
    const int chosen = combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
    FillColumnCombo();
    // A column that has just been hidden is no longer in the list, so the first visible one takes
    // over; otherwise the same column is selected again at its new place.
    if (combo && DLX_CBIdent(combo, chosen) < 0 && combo->count() > 0) {
        combo->setCurrentIndex(0);
        m_pGrid->SelectColumn(combo->itemData(0).toInt());
    } else if (combo && combo->currentIndex() >= 0) {
        m_pGrid->SelectColumn(chosen);
    }
    // The column of the current cell may have moved: its settings are shown again.
    m_nCurRow = m_nCurCol = -1;
    int row = 0;
    int column = 0;
    // With row and column reset to -1, the cell counts as new for OnPreviewCell, which therefore
    // reloads the controls even if its position is unchanged.
    if (m_pGrid->GetCurrentCell(row, column))
        OnPreviewCell(m_nCurSection, row, column);
    m_pGrid->viewport()->update();
}

void CGridCfgDlg::RestoreDefaults()
{
    if (!m_pCnt)
        return;
    m_pCnt->InitCfgWithDefaults(&m_Cfg);
    // Has to follow the reset directly: until the controls are reloaded they hold the old
    // settings, and a RefreshPreview would save those over the defaults.
    LoadData();
    // The record is looked up after the reset, as a pointer taken earlier might no longer belong
    // to the current column.
    if (CVelColInfoCustImpl* record = CurrentRecord())
        ExchangeColumn(record, false, m_nCurSection);
    m_pGrid->RebuildColumns(false);
    m_bDefaultsRestored = true;
}

void CGridCfgDlg::paintEvent(QPaintEvent* event)
{
    CFlgDialog::paintEvent(event);
    if (!m_pGrid)
        return;
    QPainter painter(this);
    // The sample is a child widget and paints itself, so what remains visible of this rectangle is
    // a border around it, 10 pixels wide and 7 at the bottom.
    const QRect frame = m_pGrid->geometry().adjusted(-10, -10, 10, 7);
    painter.fillRect(frame, GetSysColor(COLOR_WINDOW));
    const bool focused = m_pGrid->hasFocus();
    painter.setPen(CVelStock::GetColor(focused ? 15 : 16));
    // drawRect with a one-pixel pen reaches one pixel beyond the given width and height, hence the
    // -1: a frame 100 wide covers pixels 0 to 99. With focus, a second outline one pixel further
    // out doubles the line.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (focused)
        painter.drawRect(frame.adjusted(-1, -1, 0, 0));
}

} // namespace qx::controls
