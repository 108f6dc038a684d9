// The settings dialog of a list printout, its tab control and the pages "Nagłówek i stopka" and
// "Wygląd" with the dialogs behind them.

#include "print/grid/gridsettings.h"

#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/dialogtemplates.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pagekeys.h"
#include "print/engine/dialogcontrols.h"
#include "print/grid/datecombo.h"
#include "print/grid/framelines.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace qx::print {

namespace {

constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = kTab | BS_AUTORADIOBUTTON;
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kPage = WS_CHILD;
// Shown by CVelRpPrintGridTytulyPage::Save when the date field is empty.
constexpr char kDateTimePrompt[] = "Wprowadź datę i/lub godzinę.";

// Gives null both for an id that is not in the dialog and for a control that is not a button, so
// the helpers below test the result before using it.
QAbstractButton* Button(const ui::Dialog& dialog, int id)
{
    return qobject_cast<QAbstractButton*>(dialog.item(id));
}

// Takes an int because the print options keep their flags as ints; any nonzero value checks the
// box. QAbstractButton::setChecked does not emit clicked, so code that loads a page has to bring
// dependent controls up to date itself.
void Check(const ui::Dialog& dialog, int id, int on)
{
    if (QAbstractButton* button = Button(dialog, id))
        button->setChecked(on != 0);
}

// A missing button reads as 0, the same as an unchecked one, and the result goes straight into the
// int flags of the options.
int Checked(const ui::Dialog& dialog, int id)
{
    const QAbstractButton* button = Button(dialog, id);
    return button && button->isChecked() ? 1 : 0;
}

void SetText(const ui::Dialog& dialog, int id, const std::string& text)
{
    if (QLineEdit* edit = Edit(dialog, id))
        edit->setText(QString::fromStdString(text));
}

// A missing edit reads as empty text. In a Save this means that the option is overwritten with an
// empty string, not left as it was.
std::string Text(const ui::Dialog& dialog, int id)
{
    const QLineEdit* edit = Edit(dialog, id);
    return edit ? edit->text().toStdString() : std::string();
}

void Enable(const ui::Dialog& dialog, int id, bool on)
{
    if (QWidget* widget = dialog.item(id))
        widget->setEnabled(on);
}

// Each control is given as class, text, id, rectangle and style. Labels and group boxes carry id 0
// because no code on this page looks them up; the controls with an id are the ones that Load, Save
// and UpdateEnabled reach through the enum of the page class.
ui::DialogTemplate TitlesTemplate()
{
    using P = CVelRpPrintGridTytulyPage;
    return {"Nagłówek i stopka",
            {250, 245},
            kPage,
            8,
            {
                {"Button", "Nagłówek dokumentu", 0, {7, 7, 236, 56}, kChild | BS_GROUPBOX},
                {"Button", "Drukuj '&Standardowy nagłówek dokumentu'", P::idStandardHeader, {15, 17, 154, 10}, WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX},
                {"Button", "Drukuj 'Tytuł &1'", P::idShowTitle1, {15, 32, 64, 10}, kCheck},
                {"Edit", "", P::idTitle1, {98, 29, 139, 14}, kEdit},
                {"Button", "Drukuj 'Tytuł &2'", P::idShowTitle2, {15, 46, 64, 10}, kCheck},
                {"Edit", "", P::idTitle2, {98, 44, 139, 14}, kEdit},
                {"Button", "Nagłówek strony", 0, {7, 69, 236, 43}, kChild | BS_GROUPBOX},
                {"Button", "Użyj standard&owego", P::idDefaultFirm, {15, 81, 80, 10}, kCheck},
                {"Edit", "", P::idFirm, {98, 78, 139, 14}, kEdit},
                {"Button", "Drukuj &datę wydruku", P::idShowDate, {15, 96, 81, 10}, kCheck},
                {"VelDateCombo", "", P::idDate, {98, 93, 139, 14}, kEdit},
                {"Button", "Stopka strony", 0, {7, 119, 236, 29}, kChild | BS_GROUPBOX},
                {"Button", "Użyj standardo&wej", P::idDefaultFooter, {15, 130, 73, 10}, kCheck},
                {"Edit", "", P::idFooter, {98, 128, 139, 14}, kEdit},
            }};
}

// WS_GROUP on the first radio button of a set starts a new group, which keeps the choice of
// summing apart from the choice of fitting. A radio button added to a set belongs after that first
// one and before the next control with WS_GROUP. Each "VelFrameLines" preview shares its row with
// the "..." button that edits it.
ui::DialogTemplate LookTemplate()
{
    using P = CVelRpPrintGridOgolnePage;
    return {"Wygląd",
            {250, 245},
            kPage,
            8,
            {
                {"Button", "&Sumowanie", 0, {7, 7, 236, 60}, kChild | BS_GROUPBOX | WS_GROUP},
                {"Button", "&brak", P::idSumNone, {16, 18, 30, 10}, kRadio | WS_GROUP},
                {"Button", "suma na k&ońcu wydruku", P::idSumEnd, {16, 30, 93, 10}, kRadio},
                {"Button", "folio &bez przeniesienia", P::idSumFolioNoCarry, {16, 42, 85, 10}, kRadio},
                {"Button", "&folio", P::idSumFolio, {16, 54, 29, 10}, kRadio},
                {"Button", "&Kolumny", P::idSumColumns, {185, 47, 50, 14}, kTab | WS_GROUP},
                {"Button", "Rozciąganie komórek", 0, {7, 74, 236, 40}, kChild | BS_GROUPBOX},
                {"Button", "Rozciąganie &nagłówka w pionie", P::idStretchHeaders, {16, 87, 117, 10}, kCheck},
                {"Button", "Rozciąganie &rekordów w pionie", P::idStretchRecords, {16, 100, 115, 10}, kCheck},
                {"Button", "&Dopasowanie", 0, {7, 120, 236, 47}, kChild | BS_GROUPBOX | WS_GROUP},
                {"Button", "br&ak", P::idFitNone, {16, 130, 30, 10}, kRadio | WS_GROUP},
                {"Button", "kolumn do szerokości &kartki", P::idFitColumns, {16, 142, 103, 10}, kRadio},
                {"Button", "kartki do &szerokości kolumn", P::idFitPage, {16, 154, 103, 10}, kRadio},
                {"Button", "&Obramowanie", 0, {7, 171, 236, 54}, kChild | BS_GROUPBOX | WS_GROUP},
                {"Static", "&Nagłówek tabeli", 0, {15, 183, 53, 8}, kChild},
                {"VelFrameLines", "", P::idHeaderFrame, {92, 181, 28, 12}, kChild},
                {"Button", "...", P::idHeaderFrameEdit, {129, 181, 28, 12}, kTab},
                {"Static", "&Zawartość tabeli", 0, {15, 198, 53, 8}, kChild},
                {"VelFrameLines", "", P::idRecordFrame, {92, 195, 28, 12}, kChild},
                {"Button", "...", P::idRecordFrameEdit, {129, 195, 28, 12}, kTab},
                {"Static", "&Podsumowanie tabeli", 0, {15, 212, 68, 8}, kChild},
                {"VelFrameLines", "", P::idSumFrame, {92, 209, 28, 12}, kChild},
                {"Button", "...", P::idSumFrameEdit, {129, 209, 28, 12}, kTab},
            }};
}

// Both a field past the end of the list and a field without digits read as 0, so a short or empty
// font text needs no special handling by the callers.
int FontField(const std::vector<std::string>& fields, std::size_t i)
{
    return i < fields.size() ? std::atoi(fields[i].c_str()) : 0;
}

// Empty fields between two separators are kept, so later fields do not move: "a;;b" gives three. A
// separator at the very end adds no field, and an empty text gives none at all.
std::vector<std::string> FontFields(const std::string& font)
{
    std::vector<std::string> fields;
    std::stringstream text(font);
    for (std::string field; std::getline(text, field, ';');)
        fields.push_back(field);
    return fields;
}

} // namespace

std::string FontDescription(const std::string& font)
{
    const std::vector<std::string> fields = FontFields(font);
    const std::string face = fields.size() > 13 ? fields[13].substr(0, 31) : std::string();
    // The height may be negative, as a Windows logical font allows, so only its size counts. The
    // factor 0.75 is 72 / 96, points per pixel at 96 dpi; adding 0.5 before floor rounds halves
    // up.
    const int points = static_cast<int>(std::floor(std::abs(FontField(fields, 0)) * 0.75 + 0.5));
    std::string description = face + " " + std::to_string(points);
    // 700 is the bold weight of a logical font, so this weight and the heavier ones count as bold.
    // FontFromText uses the same limit, which keeps the label and the font in agreement.
    if (FontField(fields, 4) > 699)
        description += "B";
    if (FontField(fields, 5))
        description += "I";
    if (FontField(fields, 6))
        description += "U";
    if (FontField(fields, 7))
        description += "S";
    return description;
}

// Reads the same fields as FontDescription but makes a font that can be drawn with. A text with
// fewer than fourteen fields falls back to Arial, and the weight is reduced to bold or not bold.
QFont FontFromText(const std::string& font)
{
    const std::vector<std::string> fields = FontFields(font);
    QFont result(QString::fromStdString(fields.size() > 13 ? fields[13] : std::string("Arial")));
    const int height = std::abs(FontField(fields, 0));
    // QFont accepts only point sizes above zero, so a height of 0, which is also what a missing
    // field gives, becomes 1 point.
    result.setPointSize(std::max(1, static_cast<int>(std::lround(height * 0.75))));
    result.setBold(FontField(fields, 4) > 699);
    result.setItalic(FontField(fields, 5) != 0);
    result.setUnderline(FontField(fields, 6) != 0);
    result.setStrikeOut(FontField(fields, 7) != 0);
    return result;
}

namespace {

// The fields of a Windows logical font, in their declared order, as a font text holds them.
struct LogFont {
    // Five longs and eight bytes come before the face name, which makes the face field 13 counted
    // from 0. The functions that read a font text rely on this position, so the sizes of these
    // arrays are part of the text format.
    std::array<std::int32_t, 5> longs{};  // height, width, escapement, orientation, weight
    std::array<std::uint8_t, 8> bytes{};  // italic, underline, strike-out, character set, output and
                                          // clip precision, quality, pitch and family
    std::string face;                     // at most 31 characters

    // Fills whatever the text lacks with zeros and an empty face, so the result is complete even
    // for an empty text, and Text can then write all the fields back.
    static LogFont Read(const std::string& text)
    {
        const std::vector<std::string> fields = FontFields(text);
        LogFont font;
        for (std::size_t i = 0; i < font.longs.size(); ++i)
            font.longs[i] = static_cast<std::int32_t>(i < fields.size() ? std::atol(fields[i].c_str()) : 0);
        // The byte fields follow the five longs, so byte 0 is field 5 and byte 7 is field 12. The
        // cast keeps only the low eight bits of a larger number.
        for (std::size_t i = 0; i < font.bytes.size(); ++i)
            font.bytes[i] = static_cast<std::uint8_t>(FontField(fields, font.longs.size() + i));
        // The limit is applied to the QString, so it counts UTF-16 units and not the bytes of the
        // UTF-8 text.
        font.face = fields.size() > 13 ? QString::fromStdString(fields[13]).left(31).toStdString() : std::string();
        return font;
    }
    // The inverse of Read: thirteen numbers, each closed by a semicolon, then the face without
    // one. With an empty face the text ends in a semicolon, so it splits into thirteen fields and
    // FontFromText picks its default face.
    std::string Text() const
    {
        std::string text;
        for (const std::int32_t value : longs)
            text += std::to_string(value) + ";";
        // The value is widened to unsigned so that it is plainly written as a number and not as a
        // character.
        for (const std::uint8_t value : bytes)
            text += std::to_string(unsigned{value}) + ";";
        return text + face;
    }
};

} // namespace

// Starts from the previous text because the dialog's font sets only height, weight, the three
// style flags and the face. Width, escapement, orientation, character set, precision, quality and
// pitch are carried over unchanged.
std::string FontText(const QFont& font, const std::string& previous)
{
    LogFont chosen = LogFont::Read(previous);
    // Turns points back into pixels at 96 dpi. 10 points give 13.33, stored as 13, and
    // FontFromText reads 13 * 0.75 = 9.75 as 10 again. The height is written without a minus sign,
    // which the readers here ignore anyway.
    chosen.longs[0] = static_cast<std::int32_t>(std::lround(font.pointSizeF() / 0.75));
    chosen.longs[4] = font.weight();
    chosen.bytes[0] = font.italic() ? 1 : 0;
    chosen.bytes[1] = font.underline() ? 1 : 0;
    chosen.bytes[2] = font.strikeOut() ? 1 : 0;
    chosen.face = font.family().left(31).toStdString();
    return chosen.Text();
}

// The tab control

CVelTabCtrl::CVelTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    // Runs after Qt has already changed the tab, so m_shown is what still tells which page is
    // being left. That page is saved first and the new one loaded after it, which lets the new
    // page show values the old one has just written. Changes made by the code itself set
    // m_switching and pass through here without a save or load.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_switching || index < 0 || index == m_shown)
            return;
        CVelPropertyPage* leaving = GetPage(m_shown);
        if (leaving && !leaving->Save()) {
            // The page refused to be left, so its tab is put back. setCurrentIndex emits
            // currentChanged again before it returns; the flag keeps that nested call from saving
            // or loading anything, and the user's input stays in the controls.
            m_switching = true;
            setCurrentIndex(m_shown);
            m_switching = false;
            return;
        }
        m_shown = index;
        if (CVelPropertyPage* entering = GetPage(index))
            entering->Load();
    });
}

// Puts a page into m_pages and into the tabs at the same index, the pairing that all index lookups
// here depend on. Returns 1 when the page is in and 0 for a null page, an index outside 0 to the
// page count, or a page that has no window, in which case m_pages is as it was before.
int CVelTabCtrl::InsertPage(int index, CVelPropertyPage* page, UINT templateId, const char* title, bool create)
{
    if (!page || index < 0 || index > static_cast<int>(m_pages.size()))
        return 0;
    m_pages.insert(m_pages.begin() + index, page);
    // A page that already has its window is used as it is. One without a window is accepted only
    // when create is set and the creation succeeds.
    bool made = page->isCreated();
    if (create && !made) {
        // Only the low 16 bits of the id select the template. When none is found the page keeps
        // the template it was given in its constructor.
        if (templateId != 0)
            if (std::optional<ui::DialogTemplate> other = controls::FindDialogTemplate(controls::TemplateKey(templateId & 0xFFFF)))
                page->setDialogTemplate(*other);
        made = page->create(this);
    }
    if (!made) {
        m_pages.erase(m_pages.begin() + index);
        return 0;
    }
    const std::string caption = title ? std::string(title) : page->dialogTemplate().caption;
    // The first tab inserted becomes current at once and would otherwise start the save and load
    // of a user's switch.
    m_switching = true;
    insertTab(index, page, QString::fromStdString(caption));
    m_switching = false;
    // A page put at or before the shown one pushes that one up by one: with page 1 shown, an
    // insert at 0 makes it page 2. For the very first tab there is no earlier page to follow.
    if (index <= m_shown && count() > 1)
        ++m_shown;
    // Loaded on insertion and not on first display, so saving all pages later never reads controls
    // that were left unfilled.
    page->Load();
    // A page inserted at the front becomes the active one, so the first AddPage also selects its
    // page.
    if (index == 0)
        SetActivePage(0);
    return 1;
}

int CVelTabCtrl::AddPage(CVelPropertyPage* page, UINT templateId, const char* title, bool create)
{
    return InsertPage(static_cast<int>(m_pages.size()), page, templateId, title, create);
}

// Takes the page out without saving it. QTabWidget::removeTab leaves the widget alive, so the page
// is then either destroyed as a window or merely hidden, and m_pages, which holds plain pointers,
// forgets it. Returns 0 for an index without a page.
int CVelTabCtrl::RemovePage(int index, bool destroy)
{
    CVelPropertyPage* page = GetPage(index);
    if (!page)
        return 0;
    // Without the flag the change of the current tab would save the page being removed, at a
    // moment when m_pages and the tabs have different lengths.
    m_switching = true;
    removeTab(index);
    m_switching = false;
    m_pages.erase(m_pages.begin() + index);
    if (destroy)
        page->destroyWindow();
    else
        page->hide();
    // Qt has chosen the new current tab by now. The index is -1 once the last tab is gone, and
    // GetPage answers that with null.
    m_shown = currentIndex();
    if (QWidget* active = currentWidget())
        active->update();
    return 1;
}

// Any index is allowed; outside the list the result is null. The switching code relies on this
// when m_shown is -1.
CVelPropertyPage* CVelTabCtrl::GetPage(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CVelTabCtrl::GetPageIndex(const CVelPropertyPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

// Switches without saving the page that is left or loading the one that is entered. Callers that
// need either do it themselves first, as StepPage does.
bool CVelTabCtrl::SetActivePage(int index)
{
    CVelPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    PositionPage(page, true);
    return currentIndex() == index;
}

// The keyboard's way of changing pages: save, load, then switch, so a refused save leaves
// everything where it was. Needs at least one page because of the division by count(); event
// checks that before calling.
bool CVelTabCtrl::StepPage(int step)
{
    // Adding count() keeps the left side from going negative, which would make the remainder
    // negative too. With three pages, a step of -1 from page 0 gives (0 - 1 + 3) % 3 = 2, and a
    // step of 1 from page 2 gives 6 % 3 = 0.
    const int target = (currentIndex() + step + count()) % count();
    if (CVelPropertyPage* leaving = GetActivePage(); leaving && !leaving->Save())
        return false;
    if (CVelPropertyPage* entering = GetPage(target))
        entering->Load();
    return SetActivePage(target);
}

// Wraps from the last page to the first, with neither save nor load, and returns 1 even when there
// are no pages.
int CVelTabCtrl::ActivateNextPage()
{
    if (count() > 0)
        SetActivePage((currentIndex() + 1) % count());
    return 1;
}

int CVelTabCtrl::ActivatePrevPage()
{
    // Going back by one is written as going forward by count() - 1, so that page 0 leads to the
    // last page and not to -1.
    if (count() > 0)
        SetActivePage((currentIndex() + count() - 1) % count());
    return 1;
}

// Does nothing for a page that is not in the list or when show is false; it never hides a page.
void CVelTabCtrl::PositionPage(CVelPropertyPage* page, bool show)
{
    const int index = GetPageIndex(page);
    if (index < 0 || !show)
        return;
    // The tab's own stack lays the page over the display area; showing it makes it the current one
    // without the save and load of a switch.
    m_switching = true;
    setCurrentIndex(index);
    m_switching = false;
    m_shown = index;
    page->show();
    // While the tabs have the focus it stays there, so that the user can go on moving along them
    // by keyboard. The next widget in the focus chain may lie outside a page that has no controls,
    // hence the test that the page contains it.
    if (!tabBar()->hasFocus())
        if (QWidget* first = page->nextInFocusChain(); first && page->isAncestorOf(first))
            first->setFocus(Qt::TabFocusReason);
}

// Loads or saves the pages in tab order, skipping those without a window. Saving stops at the
// first page that refuses; what the pages before it have written stays in the options. The second
// argument is not used.
bool CVelTabCtrl::UpdateDataOnAllPages(bool save, bool)
{
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        CVelPropertyPage* page = m_pages[static_cast<std::size_t>(i)];
        if (!page->isCreated())
            continue;
        if (!save) {
            page->Load();
            continue;
        }
        if (!page->Save()) {
            // Brings the refusing page to the front so that the user sees what has to be
            // corrected. The flag prevents a load, which would replace the rejected input with the
            // old values.
            m_switching = true;
            setCurrentIndex(i);
            m_shown = i;
            m_switching = false;
            return false;
        }
    }
    return true;
}

bool CVelTabCtrl::event(QEvent* event)
{
    // Both event types carry a QKeyEvent, which makes the cast below valid. The test for pages
    // also protects the division in StepPage.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && count() > 0) {
        const qx::ui::PageKey key = qx::ui::ReadPageKey(*static_cast<QKeyEvent*>(event));
        // The keys are the tabs' own: pressed in a page's control they reach the tabs only as the
        // page's parent, and go on past them to the dialog.
        const QWidget* focus = QApplication::focusWidget();
        const bool fromPage = focus && focus != this && focus != tabBar() && isAncestorOf(focus);
        if (key.step != 0 && fromPage) {
            event->ignore();
            return false;
        }
        if (key.step != 0) {
            // Asked first, the keys are the tab control's; pressed, Ctrl+Page Up and Down stay its own
            // only when the page was changed, and go on to the dialog when the page refused to be left.
            const bool stepped = event->type() == QEvent::KeyPress && StepPage(key.step);
            // One key stroke can arrive twice, first as ShortcutOverride and then as KeyPress. The
            // first is only accepted, which makes Qt deliver the key as a press and not as a
            // shortcut; the page is changed on the second, so it moves by one and not by two.
            if (event->type() == QEvent::ShortcutOverride || stepped || key.consumedAnyway) {
                event->accept();
                return true;
            }
            // Returning here, and not through QTabWidget::event, keeps the base class from acting
            // on a key that has already been dealt with.
            event->ignore();
            return false;
        }
    }
    return QTabWidget::event(event);
}

// "Nagłówek i stopka"

CVelRpPrintGridTytulyPage::CVelRpPrintGridTytulyPage(PRINT_GRID_PARAMS* options) : m_options(options)
{
    // The template names the class "VelDateCombo", so the class is registered before the page can
    // be created from it.
    RegisterDateComboClass();
    setDialogTemplate(TitlesTemplate());
    // These are the boxes that switch a field on or off. The standard document header has no field
    // of its own and is therefore not among them.
    for (int id : {idShowTitle1, idShowTitle2, idDefaultFirm, idDefaultFooter, idShowDate})
        onControl(static_cast<UINT>(id), BN_CLICKED, [this] { UpdateEnabled(); });
}

// The title and date boxes enable their fields when checked, while the two "standard" boxes
// disable theirs, because the user's own text is then not wanted. A disabled field keeps its
// content and is still saved.
void CVelRpPrintGridTytulyPage::UpdateEnabled()
{
    Enable(*this, idTitle1, Checked(*this, idShowTitle1));
    Enable(*this, idTitle2, Checked(*this, idShowTitle2));
    Enable(*this, idFirm, !Checked(*this, idDefaultFirm));
    Enable(*this, idFooter, !Checked(*this, idDefaultFooter));
    Enable(*this, idDate, Checked(*this, idShowDate));
}

// Copies the options into the controls. Without options or before the window exists it does
// nothing, so it may be called at any stage of the page's life.
void CVelRpPrintGridTytulyPage::Load()
{
    if (!m_options || !isCreated())
        return;
    const PRINT_GRID_PARAMS& p = *m_options;
    Check(*this, idStandardHeader, p.m_bShowStandardDocHeader);
    Check(*this, idShowTitle1, p.m_bShowTitle1);
    Check(*this, idShowTitle2, p.m_bShowTitle2);
    SetText(*this, idTitle1, p.m_strTitle1);
    SetText(*this, idTitle2, p.m_strTitle2);
    Check(*this, idDefaultFirm, p.m_bShowDefHeaderFirm);
    SetText(*this, idFirm, p.m_strHeaderFirm);
    Check(*this, idShowDate, p.m_bShowHeaderDate);
    Check(*this, idDefaultFooter, p.m_bShowDefFooter);
    SetText(*this, idFooter, p.m_strFooter);
    if (auto* date = dynamic_cast<CVelDateCombo*>(item(idDate)))
        date->SetDate(p.m_dtPrintDate.year(), p.m_dtPrintDate.month(), p.m_dtPrintDate.day());
    // Setting the boxes from code does not count as a click, so the fields are enabled or disabled
    // here to match the loaded values.
    UpdateEnabled();
}

// Returns false only to keep the user on the page. With no options or no window there is nothing
// to write, and the answer is true so that the tabs are not held up. The date is tested before the
// first assignment, so a refused save leaves the options untouched.
bool CVelRpPrintGridTytulyPage::Save()
{
    if (!m_options || !isCreated())
        return true;
    // The print date is exchanged whether it prints or not: a field that holds no date stops the
    // saving with the standard date prompt.
    auto* date = dynamic_cast<CVelDateCombo*>(item(idDate));
    if (date && date->Fields().Empty()) {
        ui::messageBox(this, kDateTimePrompt, ui::programTitle(), MB_OK | MB_ICONEXCLAMATION);
        date->setFocus();
        return false;
    }
    PRINT_GRID_PARAMS& p = *m_options;
    p.m_bShowStandardDocHeader = Checked(*this, idStandardHeader);
    p.m_bShowTitle1 = Checked(*this, idShowTitle1);
    p.m_bShowTitle2 = Checked(*this, idShowTitle2);
    p.m_strTitle1 = Text(*this, idTitle1);
    p.m_strTitle2 = Text(*this, idTitle2);
    p.m_bShowDefHeaderFirm = Checked(*this, idDefaultFirm);
    p.m_strHeaderFirm = Text(*this, idFirm);
    p.m_bShowHeaderDate = Checked(*this, idShowDate);
    p.m_bShowDefFooter = Checked(*this, idDefaultFooter);
    p.m_strFooter = Text(*this, idFooter);
    if (date) {
        // The field shows the day; the time of the print date stays as it was.
        const DateFields::Ymd day = date->Fields().Date();
        // This refers to the very option assigned below. That works because the new value is built
        // completely from the old hour, minute and second before it replaces them.
        const com::OleDateTime& kept = p.m_dtPrintDate;
        // A print date of 5 March 14:30 changed to 7 March stays at 14:30. When the old date was
        // not valid its time is not read, and the new one starts at midnight.
        const bool hasTime = kept.status() == com::ValueStatus::valid;
        p.m_dtPrintDate = com::OleDateTime(day.year, day.month, day.day, hasTime ? kept.hour() : 0,
                                           hasTime ? kept.minute() : 0, hasTime ? kept.second() : 0);
    }
    return true;
}

// "Wygląd"

CVelRpPrintGridOgolnePage::CVelRpPrintGridOgolnePage(PRINT_GRID_PARAMS* options) : m_options(options)
{
    RegisterFrameLinesClass();
    setDialogTemplate(LookTemplate());
    // The column list matters only when something is summed. Load applies the same condition from
    // m_nSumowanie, so the two have to be changed together.
    for (int id : {idSumNone, idSumEnd, idSumFolioNoCarry, idSumFolio})
        onControl(static_cast<UINT>(id), BN_CLICKED, [this] { Enable(*this, idSumColumns, !Checked(*this, idSumNone)); });
    onControl(idSumColumns, BN_CLICKED, [this] {
        if (!m_options)
            return;
        // The dialog gets the column list of the options themselves and writes to it on its own
        // OK, without waiting for this page's Save.
        CVelRpPrintGridSumowaneDlg dialog(&m_options->m_aColInfo, nullptr);
        dialog.doModal();
    });
    onControl(idHeaderFrameEdit, BN_CLICKED, [this] { EditFrame(idHeaderFrame); });
    onControl(idRecordFrameEdit, BN_CLICKED, [this] { EditFrame(idRecordFrame); });
    onControl(idSumFrameEdit, BN_CLICKED, [this] { EditFrame(idSumFrame); });
}

// Gives null when the control is missing or is of another class.
CVelFrameLinesCtrl* CVelRpPrintGridOgolnePage::Frame(int id) const
{
    return dynamic_cast<CVelFrameLinesCtrl*>(item(id));
}

// The preview control holds the chosen frame until the page is saved: the dialog starts from its
// value, OK puts the new value back into it, and only Save copies it into the options. Any other
// way of closing the dialog leaves the preview as it was.
void CVelRpPrintGridOgolnePage::EditFrame(int preview)
{
    CVelFrameLinesCtrl* lines = Frame(preview);
    if (!lines)
        return;
    CVelRpPrintGridRamkiDlg dialog(lines->value, frameAll, frameAll, this);
    if (dialog.doModal() == IDOK)
        lines->Set(dialog.m_nValue);
}

void CVelRpPrintGridOgolnePage::Load()
{
    if (!m_options || !isCreated())
        return;
    const PRINT_GRID_PARAMS& p = *m_options;
    const struct {
        int id;
        int value;
    } frames[] = {{idSumFrame, p.m_nSumRowFrame}, {idRecordFrame, p.m_nRecordRowFrame}, {idHeaderFrame, p.m_nHeaderRowFrame}};
    for (const auto& frame : frames)
        if (CVelFrameLinesCtrl* lines = Frame(frame.id)) {
            lines->shown = frameAll;
            lines->allowed = 0;
            lines->Set(frame.value);
        }
    Check(*this, idStretchHeaders, p.m_bStretchHeaders);
    Check(*this, idStretchRecords, p.m_bStretchRecords);
    // The place in each array is the number stored in the option, so m_nFitTo of 1 selects
    // idFitColumns. Save uses the same arrays in the same order, and reordering one side alone
    // would change the meaning of stored settings.
    const int fit[] = {idFitNone, idFitColumns, idFitPage};
    const int sum[] = {idSumNone, idSumEnd, idSumFolioNoCarry, idSumFolio};
    for (int i = 0; i < 3; ++i)
        Check(*this, fit[i], p.m_nFitTo == i);
    for (int i = 0; i < 4; ++i)
        Check(*this, sum[i], p.m_nSumowanie == i);
    Enable(*this, idSumColumns, p.m_nSumowanie != 0);
}

bool CVelRpPrintGridOgolnePage::Save()
{
    if (!m_options || !isCreated())
        return true;
    PRINT_GRID_PARAMS& p = *m_options;
    const int fit[] = {idFitNone, idFitColumns, idFitPage};
    const int sum[] = {idSumNone, idSumEnd, idSumFolioNoCarry, idSumFolio};
    // When none of the buttons is checked, which is what Load leaves for a number outside the
    // list, the option keeps its old value.
    for (int i = 0; i < 3; ++i)
        if (Checked(*this, fit[i]))
            p.m_nFitTo = i;
    for (int i = 0; i < 4; ++i)
        if (Checked(*this, sum[i]))
            p.m_nSumowanie = i;
    p.m_bStretchHeaders = Checked(*this, idStretchHeaders);
    p.m_bStretchRecords = Checked(*this, idStretchRecords);
    p.m_nHeaderRowFrame = Frame(idHeaderFrame)->value;
    p.m_nRecordRowFrame = Frame(idRecordFrame)->value;
    p.m_nSumRowFrame = Frame(idSumFrame)->value;
    return true;
}

// "Sumowane kolumny"

CVelRpPrintGridSumowaneDlg::CVelRpPrintGridSumowaneDlg(std::vector<PRINT_GRID_COL_INFO>* columns, QWidget* parent)
    : ui::Dialog(ui::DialogTemplate{"Sumowane kolumny",
                                    {262, 122},
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    8,
                                    {
                                        {"Button", "OK", IDOK, {205, 7, 50, 14}, kTab | BS_DEFPUSHBUTTON},
                                        {"Button", "Anuluj", IDCANCEL, {205, 24, 50, 14}, kTab},
                                        {"ListBox", "", idColumns, {7, 7, 159, 108},
                                         kTab | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY},
                                        {"Button", "...", idOptions, {171, 7, 18, 14}, kTab},
                                    }},
                 parent),
      m_columns(columns)
{
    // The dialog works on the caller's column list without owning it, so the list has to outlive
    // the dialog. Rows are matched to columns by index alone, which requires the list to keep its
    // length and order while the dialog is open.
    onControl(idOptions, BN_CLICKED, [this] { OnOptions(); });
}

bool CVelRpPrintGridSumowaneDlg::onInitDialog()
{
    m_list = qobject_cast<QListWidget*>(item(idColumns));
    if (!m_list)
        return false;
    for (std::size_t i = 0; i < m_columns->size(); ++i) {
        const PRINT_GRID_COL_INFO& column = (*m_columns)[i];
        // Row i stands for column i. The first row has no number and the others are numbered from
        // 1, the numbers a "#n" in a sum expression is written with. Passing m_list to the
        // constructor adds the row to the list, which then owns it.
        auto* row = new QListWidgetItem(QString::fromStdString(i == 0 ? column.m_strFieldName
                                                                       : std::to_string(i) + ". " + column.m_strFieldName),
                                        m_list);
        // Only a column that can be summed is enabled, and a disabled row cannot be checked by the
        // user. Its box is shown empty even if the column is still marked as summed.
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        if (column.m_bSumowalna)
            flags |= Qt::ItemIsEnabled;
        row->setFlags(flags);
        row->setCheckState(column.m_bSumowana && column.m_bSumowalna ? Qt::Checked : Qt::Unchecked);
    }
    return true;
}

// Opens the options of the current row only if it is checked, since they have no use for a column
// that is not summed. The second dialog writes into the column on its own OK, independently of how
// this one is closed.
void CVelRpPrintGridSumowaneDlg::OnOptions()
{
    QListWidgetItem* row = m_list ? m_list->currentItem() : nullptr;
    if (!row || row->checkState() != Qt::Checked)
        return;
    const int index = m_list->row(row);
    CVelRpPrintGridOpcjeSumyDlg dialog(&(*m_columns)[static_cast<std::size_t>(index)], static_cast<int>(m_columns->size()),
                                       nullptr);
    dialog.doModal();
}

// Writes the marks back by row index. A disabled row always gives 0, so a mark left on a column
// that cannot be summed is cleared here.
void CVelRpPrintGridSumowaneDlg::onOK()
{
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* row = m_list->item(i);
        (*m_columns)[static_cast<std::size_t>(i)].m_bSumowana =
            (row->flags() & Qt::ItemIsEnabled) && row->checkState() == Qt::Checked ? 1 : 0;
    }
    ui::Dialog::onOK();
}

// "Opcje sumowania dla kolumny"

CVelRpPrintGridOpcjeSumyDlg::CVelRpPrintGridOpcjeSumyDlg(PRINT_GRID_COL_INFO* column, int columns, QWidget* parent)
    : ui::Dialog(ui::DialogTemplate{
                     "Opcje sumowania dla kolumny",
                     {315, 134},
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     8,
                     {
                         {"Static", "Nazwa kolumny:", 0, {7, 8, 53, 8}, kChild},
                         {"Edit", "", idName, {66, 7, 168, 14}, kEdit | ES_READONLY},
                         {"Button", "Funkcja agregująca:", 0, {7, 30, 93, 97}, kTab | BS_GROUPBOX | WS_GROUP},
                         {"Button", "suma", idFunction, {13, 42, 84, 10}, kRadio | WS_GROUP},
                         {"Button", "średnia", idFunction + 1, {13, 56, 84, 10}, kRadio},
                         {"Button", "minimum", idFunction + 2, {13, 70, 84, 10}, kRadio},
                         {"Button", "maksimum", idFunction + 3, {13, 84, 84, 10}, kRadio},
                         {"Button", "liczba rekordów", idFunction + 4, {13, 98, 84, 10}, kRadio},
                         {"Button", "wyrażenie na sumach", idFunction + 5, {13, 112, 84, 10}, kRadio},
                         {"Button", "Wyrażenie:", 0, {104, 30, 130, 97}, kChild | BS_GROUPBOX | WS_GROUP},
                         {"Edit", "", idExpression, {112, 43, 115, 14}, kEdit},
                         {"Static",
                          "W wyrażeniu wykorzystać można wartości z kolumn:\n- \"#0\" - wartość z bieżącej kolumny\n"
                          "- \"#1\" - wartość kolumny nr 1\n- \"#n\" - wartość z n-tej kolumny\n"
                          ", oraz wartości liczbowe i operatory arytmetyczne",
                          0, {113, 64, 112, 57}, kChild},
                         {"Button", "OK", IDOK, {258, 7, 50, 14}, kTab | BS_DEFPUSHBUTTON},
                         {"Button", "Anuluj", IDCANCEL, {258, 24, 50, 14}, kTab},
                     }},
                 parent),
      m_column(column), m_columns(columns)
{
}

// Checks only the column references of an expression, not its arithmetic. With 10 columns "#3+#10"
// passes and "#3+#12" fails at the second reference. "#0", the current column, always passes, and
// so does a "#" without digits.
bool CVelRpPrintGridOpcjeSumyDlg::ReferencesValid(const std::string& expression, int columns)
{
    // "#" and the number after it, read as atoi reads it: blanks, a sign, digits; no digits is 0.
    for (std::size_t at = expression.find('#'); at != std::string::npos; at = expression.find('#', at + 1)) {
        std::size_t end = at + 1;
        while (end < expression.size() && (expression[end] == ' ' || expression[end] == '\t'))
            ++end;
        const bool negative = end < expression.size() && expression[end] == '-';
        if (end < expression.size() && (expression[end] == '-' || expression[end] == '+'))
            ++end;
        // The value is held at INT_MAX after each digit, so a digit run of any length cannot
        // overflow the long long and still compares as too large.
        long long number = 0;
        for (; end < expression.size() && std::isdigit(static_cast<unsigned char>(expression[end])); ++end)
            number = std::min<long long>(number * 10 + (expression[end] - '0'), INT_MAX);
        // A minus sign is tolerated only before zero: "#-0" passes and "#-1" does not.
        if (negative ? number > 0 : number > columns)
            return false;
    }
    return true;
}

bool CVelRpPrintGridOpcjeSumyDlg::onInitDialog()
{
    SetText(*this, idName, m_column->m_strFieldName);
    SetText(*this, idExpression, m_column->m_strSumExpr);
    // A function the dialog does not know checks none.
    if (m_column->m_nSumFunction >= 0 && m_column->m_nSumFunction <= 5)
        Check(*this, idFunction + m_column->m_nSumFunction, 1);
    if (auto* help = qobject_cast<QLabel*>(item(0)))
        help->setWordWrap(true);
    return true;
}

// The references are tested before anything is stored, so a rejected expression leaves the column
// unchanged and the dialog open, with the focus back in the field. An accepted expression is
// stored whichever function is chosen.
void CVelRpPrintGridOpcjeSumyDlg::onOK()
{
    const std::string expression = Text(*this, idExpression);
    if (!ReferencesValid(expression, m_columns)) {
        ui::messageBox(this, kBadReference, ui::programTitle(), MB_OK);
        if (QWidget* edit = item(idExpression))
            edit->setFocus();
        return;
    }
    m_column->m_strSumExpr = expression;
    // The ids of the six function buttons are consecutive, so the offset from idFunction is the
    // stored function number. If none is checked the old number stays.
    for (int f = 0; f <= 5; ++f)
        if (Checked(*this, idFunction + f))
            m_column->m_nSumFunction = f;
    ui::Dialog::onOK();
}

// The settings dialog

CVelRpPrintGridUstawieniaDlg::CVelRpPrintGridUstawieniaDlg(PRINT_GRID_PARAMS* options, const GridSource* grid, int gridType,
                                                           int numericFlags, int currencyFlags, int totalsFlags,
                                                           QWidget* parent)
    : ui::Dialog(ui::DialogTemplate{"Ustawienia wydruku tabeli",
                                    {268, 300},
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    8,
                                    {
                                        {"Button", "OK", IDOK, {153, 279, 50, 14}, kTab | BS_DEFPUSHBUTTON},
                                        {"Button", "Anuluj", IDCANCEL, {211, 279, 50, 14}, kTab},
                                    }},
                 parent),
      m_titles(options), m_look(options),
      m_columns(options, grid, gridType, numericFlags, currencyFlags, totalsFlags)
{
}

// The pages are members of the dialog, yet once inserted they are also Qt children inside the tab
// control, and a Qt parent deletes its children. They are detached here so that the tab control
// cannot delete objects it did not allocate.
CVelRpPrintGridUstawieniaDlg::~CVelRpPrintGridUstawieniaDlg()
{
    ReleasePages();
}

// Called both when the window is destroyed and from the destructor, so each step can be repeated:
// only a page with a window is destroyed, and hiding or detaching a page a second time changes
// nothing.
void CVelRpPrintGridUstawieniaDlg::ReleasePages()
{
    for (CVelPropertyPage* page : {static_cast<CVelPropertyPage*>(&m_titles), static_cast<CVelPropertyPage*>(&m_look),
                                   static_cast<CVelPropertyPage*>(&m_columns)}) {
        if (page->isCreated())
            page->destroyWindow();
        page->hide();
        page->setParent(nullptr);
    }
}

void CVelRpPrintGridUstawieniaDlg::onDestroy()
{
    ReleasePages();
}

bool CVelRpPrintGridUstawieniaDlg::onInitDialog()
{
    // The tab control belongs to the dialog as its Qt parent and is not deleted by hand.
    m_tabs = new CVelTabCtrl(this);
    ui::setControlId(m_tabs, idTabs);
    // The rectangle is in dialog units, like those of the templates, and has to be converted to
    // pixels for setGeometry.
    m_tabs->setGeometry(units().toPixels(QRect(7, 7, 254, 260)));
    // The order of these calls is the order of the tabs. Each page is loaded as it is added, so OK
    // can save all three even if the user never opens the second or third.
    m_tabs->AddPage(&m_titles);
    m_tabs->AddPage(&m_look);
    m_tabs->AddPage(&m_columns);
    m_tabs->SetActivePage(0);
    m_tabs->show();
    return true;
}

// A page that refuses its data keeps the dialog open and is brought to the front by
// UpdateDataOnAllPages. The base class ends the dialog only after all pages have been saved.
void CVelRpPrintGridUstawieniaDlg::onOK()
{
    if (m_tabs && !m_tabs->UpdateDataOnAllPages())
        return;
    ui::Dialog::onOK();
}

} // namespace qx::print
