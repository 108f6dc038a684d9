// The base dialog: the data cycle with OK, Apply and Cancel, errors on the controls and in the
// errors window, read-only mode and modified tracking, the layout record, the band and help.
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/dialogs/helpplugin.h"
#include "controls/dialogs/viewcfg.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/subclasswnd.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/menuxp.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "dialogfixture.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/com_error.h"
#include "platform/ui/menu.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <algorithm>
#include <fstream>

#include <unistd.h>

namespace qx::controls {
namespace {

using namespace qx::controls::testing;

// Drives the base dialog through a subclass that counts its callbacks and takes hooks, so a test
// can make one stage fail and watch what the base does next. Constructing that subclass registers
// the templates. Section, topic, band and read-only state are then set before DoModal or
// CreateModeless, because creating the window applies them and loads the data. Modal tests act
// from a timer inside the dialog's own event loop, while modeless ones call the dialog directly
// and destroy it themselves. The layout tests add a database fixture. The failure reporter,
// program title, help folder and viewer are process-wide, so the tests that set them put them
// back.
constexpr const char* testTemplate = "IDD_TEST_FLG";

// Runs from each TestDialog constructor, so the same names are registered again and again with
// equal content. The base constructor has by then received only the template's name, so the
// template must be looked up later, when the window is created.
void registerTestTemplates()
{
    RegisterDialogTemplate(testTemplate, fixtureTemplate());
    RegisterDialogTemplate("IDD_TEST_SIZING", fixtureTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    qx::ui::DialogTemplate withHelp = fixtureTemplate();
    withHelp.items.push_back({"Button", "Pomoc", IDHELP, {97, 160, 50, 14}, WS_CHILD | WS_VISIBLE});
    RegisterDialogTemplate("IDD_TEST_HELP", withHelp);
    // Item 300 asks for a window class that nothing here registers, which makes creation fail
    // although the template itself is found.
    qx::ui::DialogTemplate unknown = fixtureTemplate();
    unknown.items.push_back({"vel_nieznana", "", 300, {1, 1, 5, 5}, WS_CHILD});
    RegisterDialogTemplate("IDD_TEST_UNKNOWN", unknown);
    // Two additions for the keyboard tests: a tab control that could react to Ctrl+Tab, and a
    // multi-line edit that would take Escape as its own key.
    qx::ui::DialogTemplate tabbed = fixtureTemplate();
    tabbed.items.push_back({"SysTabControl32", "", 310, {1, 1, 150, 12}, WS_CHILD | WS_VISIBLE});
    tabbed.items.push_back({"Edit", "", 320, {7, 130, 100, 24}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE});
    RegisterDialogTemplate("IDD_TEST_TABS", tabbed);
    qx::ui::DialogTemplate grouped = fixtureTemplate();
    grouped.items.push_back({"Button", "Adres", 330, {1, 1, 150, 40}, WS_CHILD | WS_VISIBLE | BS_GROUPBOX});
    RegisterDialogTemplate("IDD_TEST_GROUP", grouped);
}

// A library control with a read-only state of its own (as grid containers have).
class OwnReadOnly : public qx::ui::WindowT<QWidget> {
public:
    explicit OwnReadOnly(QWidget* parent)
    {
        // The dialog passed in becomes the Qt parent and so the owner, which is why the read-only
        // test can create this control with a bare new.
        setParent(parent);
        qx::ui::setControlId(this, 400);
        // Answers 1 and leaves its enabled state alone. The read-only test relies on both halves:
        // the flag must be set and the control must still be enabled, unlike a combo box or a
        // label.
        onMessage(WM_FLG_SETREADONLY, [this](WPARAM on, LPARAM) {
            readOnly = on != 0;
            return LRESULT(1);
        });
    }
    bool readOnly = false;
};

// Bytes from the stream's position to its end.
int remainingBytes(IStream* stream)
{
    int count = 0;
    std::uint8_t byte = 0;
    ULONG read = 0;
    // A read at the end of a stream may still report success (S_FALSE passes SUCCEEDED), so the
    // count of bytes read has to be checked as well, or the loop would not end.
    while (SUCCEEDED(stream->Read(&byte, 1, &read)) && read == 1)
        ++count;
    return count;
}

// Stands in for an application dialog: it exchanges one text and one number with two edits and
// leaves the rest of the cycle to the base. The counters tell which callbacks ran and how often,
// and the hooks let a test add errors, throw or put in controls without a class of its own.
class TestDialog : public CFlgDialog {
public:
    explicit TestDialog(const char* name = testTemplate, QWidget* parent = nullptr) : CFlgDialog(name, parent)
    {
        registerTestTemplates();
    }

    void OnLoadData(CFlgDataExchange& dx) override
    {
        ++loads;
        DLX_Text(dx, ID_EDIT, value);
        DLX_Text(dx, ID_EDIT2, number);
    }
    // The order matters to the error tests. Both fields are transferred first, then the required
    // text is checked, and the hook runs last, so an error added by the hook comes after that of
    // an empty ID_EDIT.
    void OnSaveData(CFlgDataExchange& dx) override
    {
        DSX_Text(dx, ID_EDIT, value);
        DSX_Text(dx, ID_EDIT2, number);
        DV_Required(dx, ID_EDIT);
        if (saveHook)
            saveHook(dx);
    }
    // The count goes up even when the result is a failure, so tests count attempts and not
    // successes.
    HRESULT OnUpdate() override
    {
        ++updates;
        return updateResult;
    }
    void UndoData() override { ++undos; }
    void SubclassControls() override
    {
        if (subclassHook)
            subclassHook(*this);
    }
    // Tells three cases apart: no stream gives -1, a stream gives the number of bytes still
    // unread, and no call at all leaves the initial -2. The base has already taken its version
    // from the stream, so a record of 8 bytes with a payload of 4 gives 4 here.
    bool LoadDlgCfg(qx::com::ComPtr<IStream> stream, long version) override
    {
        loadedCfg = stream ? remainingBytes(stream.get()) : -1;
        loadedVersion = version;
        return true;
    }
    // Returning false means there is nothing to store, and the base then leaves an existing record
    // as it is. The stream receives just the payload, since the version is written by the base.
    bool SaveDlgCfg(qx::com::ComPtr<IStream> stream) override
    {
        if (!cfgToSave)
            return false;
        return SUCCEEDED(stream->Write(cfgToSave->data(), static_cast<ULONG>(cfgToSave->size()), nullptr));
    }
    using CFlgDialog::BandRect;
    using CFlgDialog::LoadDlgCfg;
    using CFlgDialog::SaveDlgCfg;
    using CFlgDialog::m_bDisableCancel;
    using CFlgDialog::m_bDisableOK;
    using CFlgDialog::m_nCfgVersion;
    using CFlgDialog::m_strHelpTopic;

    std::string value = "Kowalski";
    int number = 7;
    int loads = 0;
    int updates = 0;
    int undos = 0;
    HRESULT updateResult = S_OK;
    std::function<void(CFlgDataExchange&)> saveHook;
    std::function<void(TestDialog&)> subclassHook;
    // -2 is a value LoadDlgCfg does not store, so finding it later proves that the override was
    // never called.
    int loadedCfg = -2;
    long loadedVersion = -2;
    // Unset means that nothing is saved, which differs from a set but empty string: that would
    // still be written, as a payload of no bytes.
    std::optional<std::string> cfgToSave;
};

// Records the error-mark messages a control receives (the last state of its mark).
class MarkRecorder : public CSubclassWnd {
public:
    MarkRecorder() : CSubclassWnd(true) {}
    bool windowProc(QEvent* event) override
    {
        // The result is null for ordinary Qt events, which pass straight on to the base class.
        if (auto* m = qx::ui::asMessage(event)) {
            if (m->message == WM_FLG_ERRORMARK)
                marked = m->wParam != 0;
            // The tip structure belongs to the sender and is read during the call, so its text is
            // copied. A message without a structure leaves the last text in place, and clearing
            // the mark does not clear the text either.
            if (m->message == WM_FLG_ERRORTIPTEXT && m->lParam)
                text = qx::ui::fromLParam<FLG_ERROR_TIP>(m->lParam)->text;
        }
        // Hands on what it has recorded as well, so the control behaves as it would without the
        // recorder.
        return CSubclassWnd::windowProc(event);
    }
    bool marked = false;
    std::string text;
};

// Runs the dialog modally; `act` runs once it is up and must end it.
int runModal(CFlgDialog& dialog, std::function<void(CFlgDialog&)> act)
{
    // A zero timer does not fire until an event loop runs, and here that is the loop inside
    // DoModal. The dialog can be captured by reference because this function does not return
    // before DoModal does.
    QTimer::singleShot(0, [&dialog, act] { act(dialog); });
    return dialog.DoModal();
}

// Answers the next message box with the button of the id; its caption into `caption` when given.
void answerNextMessageBox(int id, std::string* caption = nullptr)
{
    // Must be called before the click that raises the question. That click blocks in the message
    // box's own loop, and the timer set here fires inside it. For the same reason the caption
    // string has to outlive the box.
    QTimer::singleShot(0, [id, caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (caption)
            *caption = box->windowTitle().toStdString();
        // Matches by command id, such as IDYES or IDNO, so the test does not depend on the
        // captions or the order of the buttons.
        for (QAbstractButton* button : box->buttons())
            if (qx::ui::controlId(button) == id)
                button->click();
    });
}

// The handlers have run by the time this returns, so a test can check the outcome on its next
// line. Qt ignores the call on a disabled button.
void click(QWidget* button)
{
    static_cast<QPushButton*>(button)->click();
}

// ---- running and ending

TEST(FlgDialog, AMissingTemplateOrWindowClassEndsTheRunAtOnce)
{
    TestDialog missing("IDD_NIE_MA_TAKIEGO");
    EXPECT_EQ(missing.DoModal(), -1);
    TestDialog unknownClass("IDD_TEST_UNKNOWN");
    EXPECT_EQ(unknownClass.DoModal(), -1);
    // The run fails before any data is loaded, so a caller that gets -1 has had no data callback.
    EXPECT_EQ(unknownClass.loads, 0);
}

TEST(FlgDialog, OkSavesAndUpdatesOrStaysOpenWithTheErrors)
{
    TestDialog dialog;
    const int result = runModal(dialog, [](CFlgDialog& d) {
        auto& t = static_cast<TestDialog&>(d);
        // Two separate errors: the empty text fails the required check and "dwa" does not convert
        // to a number. Both must be gathered in one pass, which the count of 2 below confirms.
        qx::ui::setWindowText(t.item(ID_EDIT), "");
        qx::ui::setWindowText(t.item(ID_EDIT2), "dwa");
        click(t.item(IDOK));
        EXPECT_TRUE(t.isVisible()) << "errors keep the dialog open";
        EXPECT_EQ(t.updates, 0);
        ASSERT_EQ(t.GetErrorsArray()->size(), 2u);
        EXPECT_EQ(t.number, 7) << "a rejected number is not stored";
        qx::ui::setWindowText(t.item(ID_EDIT), "Nowak");
        qx::ui::setWindowText(t.item(ID_EDIT2), "12");
        click(t.item(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.value, "Nowak");
    EXPECT_EQ(dialog.number, 12);
    EXPECT_EQ(dialog.updates, 1);
}

// The update count runs as follows: the first OK makes it 1 and fails, Apply makes it 2 and
// succeeds but leaves the dialog open, the disabled OK leaves it at 2, and the last OK updates
// once more and closes.
TEST(FlgDialog, AFailingUpdateKeepsTheDialogOpenAndApplyNeverCloses)
{
    TestDialog dialog;
    dialog.updateResult = E_FAIL;
    const int result = runModal(dialog, [](CFlgDialog& d) {
        auto& t = static_cast<TestDialog&>(d);
        click(t.item(IDOK));
        EXPECT_TRUE(t.isVisible());
        t.updateResult = S_OK;
        // Apply is sent as a bare command with its id in the low word, so the test needs no Apply
        // button.
        qx::ui::sendMessage(&t, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, 0), 0);
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(t.updates, 2);
        t.m_bDisableOK = true;
        click(t.item(IDOK));
        EXPECT_EQ(t.updates, 2) << "a disabled OK does nothing";
        t.m_bDisableOK = false;
        click(t.item(IDOK));
    });
    EXPECT_EQ(result, IDOK);
}

TEST(FlgDialog, CancelAsksOnlyAboutChangesTheUserMade)
{
    struct Case {
        const char* name;
        bool modify;
        int answer; // 0: no question expected
        int result;
        int undos;
    };
    // Without changes, or after No, the data is undone once and the run ends as Cancel. After Yes
    // it is saved like OK: the result is IDOK and nothing is undone.
    const Case cases[] = {
        {"unchanged", false, 0, IDCANCEL, 1},
        {"changed, No", true, IDNO, IDCANCEL, 1},
        {"changed, Yes", true, IDYES, IDOK, 0},
    };
    qx::ui::setProgramTitle("Quillon QX");
    for (const Case& c : cases) {
        TestDialog dialog;
        // A change counts only when its control and notification are registered, so without this
        // line the typed "x" would leave the dialog unmodified and no question would come.
        dialog.AddCtrlIdForModified({ID_EDIT, EN_CHANGE});
        std::string caption;
        const int result = runModal(dialog, [&c, &caption](CFlgDialog& d) {
            if (c.modify)
                static_cast<QLineEdit*>(d.item(ID_EDIT))->insert("x");
            EXPECT_EQ(d.IsModified(), c.modify);
            // Queued only where a question is expected, and before the click on Cancel, which does
            // not return until the box has been answered.
            if (c.answer)
                answerNextMessageBox(c.answer, &caption);
            click(d.item(IDCANCEL));
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(dialog.undos, c.undos) << c.name;
        if (c.answer) {
            EXPECT_EQ(caption, "Quillon QX") << "the question bears the program's title: " << c.name;
        }
    }
    // The title belongs to the program and not to the dialog, so it would otherwise carry over
    // into later tests.
    qx::ui::setProgramTitle({});
}

TEST(FlgDialog, YesWithInvalidDataKeepsTheDialogOpen)
{
    TestDialog dialog;
    dialog.AddCtrlIdForModified({ID_EDIT, EN_CHANGE});
    const int result = runModal(dialog, [](CFlgDialog& d) {
        // Emptying the field does two things: it fires EN_CHANGE, which marks the dialog as
        // modified and so brings the question, and it makes the save after Yes fail on the
        // required text.
        qx::ui::setWindowText(d.item(ID_EDIT), "");
        answerNextMessageBox(IDYES);
        click(d.item(IDCANCEL));
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.HasErrors());
        // With the mark cleared, the second Cancel asks nothing and can end the run. Otherwise a
        // box would open with no answer queued for it.
        d.SetModified(false);
        click(d.item(IDCANCEL));
    });
    EXPECT_EQ(result, IDCANCEL);
}

// The base dialog steps no tabs: a dialog whose tabs step with Ctrl+Tab and Ctrl+PgDn does it itself.
TEST(FlgDialog, CtrlTabAndCtrlPageKeysLeaveTheTabsAlone)
{
    TestDialog dialog("IDD_TEST_TABS");
    // The current tab after each of the four keys. The first tab added to an empty QTabBar becomes
    // current, so an index of 0 throughout means that no key moved it.
    std::vector<int> shown;
    runModal(dialog, [&](CFlgDialog& d) {
        auto* tabs = qobject_cast<QTabBar*>(d.item(310));
        ASSERT_NE(tabs, nullptr);
        for (const char* text : {"Zadanie", "Harmonogram", "Uwagi"})
            tabs->addTab(text);
        QWidget* edit = d.item(ID_EDIT);
        const std::pair<int, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_PageDown, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_PageUp, Qt::ControlModifier}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(edit, static_cast<Qt::Key>(key), modifiers);
            shown.push_back(tabs->currentIndex());
        }
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0}));
}

// Escape and Ctrl+Break in a multi-line edit, which would keep them, end the dialog as Cancel does.
// Under X11 Ctrl+Break comes without a Qt key code, only with the Break keysym.
TEST(FlgDialog, EscapeAndCtrlBreakInAMultiLineEditCancelTheDialog)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keysym;
    } cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 0xff1b},
        {"Ctrl+Break", 0, Qt::ControlModifier, 0xff6b},
    };
    for (const Case& c : cases) {
        TestDialog dialog("IDD_TEST_TABS");
        const int result = runModal(dialog, [&c](CFlgDialog& d) {
            QWidget* notes = d.item(320);
            // The application reports a focus widget only within its active window, so the dialog
            // is activated before the edit takes the focus.
            QApplication::setActiveWindow(&d);
            notes->setFocus();
            EXPECT_EQ(QApplication::focusWidget(), notes);
            // Built by hand because QTest cannot supply a keysym: the scan code is 0, the keysym
            // goes in as the native virtual key, and the native modifiers are 0. sendEvent
            // delivers it to the edit before returning.
            QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, 0, c.keysym, 0);
            QCoreApplication::sendEvent(notes, &key);
            // Keeps a failing test from hanging: if the key did not end the dialog, it is ended
            // with IDOK, which then misses the expected IDCANCEL.
            if (d.isVisible())
                d.EndDialog(IDOK);
        });
        EXPECT_EQ(result, IDCANCEL) << c.name;
        EXPECT_EQ(dialog.undos, 1) << c.name;
    }
}

TEST(FlgDialog, DisabledCancelKeepsTheDialogOnEscape)
{
    TestDialog dialog;
    dialog.m_bDisableCancel = true;
    const int result = runModal(dialog, [](CFlgDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        static_cast<TestDialog&>(d).m_bDisableCancel = false;
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// An error that ends the run is a cancel to the caller; the user gets no box, the log the cause.
TEST(FlgDialog, AnErrorDuringTheRunEndsItWithItsCauseInTheLogAndNoMessage)
{
    std::vector<std::string> reported;
    // The reporter is static and its lambda refers to a local vector, so it must be reset before
    // this test returns.
    CFlgDialog::SetFailureReporter([&](QWidget*, const std::string& text) { reported.push_back(text); });
    // Has to exist before the dialogs run, so that the warnings they log are collected for the
    // search at the end.
    const LoggedWarnings logged;
    TestDialog database;
    // The kind of exception decides the result: a ComError from creating the controls gives
    // IDCANCEL, while the std::runtime_error below gives -1, the same value as a window that could
    // not be created.
    database.subclassHook = [](TestDialog&) { throw com::ComError(static_cast<HRESULT>(0x80040E37u)); };
    EXPECT_EQ(database.DoModal(), IDCANCEL);
    TestDialog other;
    other.subclassHook = [](TestDialog&) { throw std::runtime_error("coś innego"); };
    EXPECT_EQ(other.DoModal(), -1);
    CFlgDialog::SetFailureReporter({});
    EXPECT_EQ(reported.size(), 0u);
    const auto& warnings = LoggedWarnings::collected();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](const std::string& text) { return text.find("coś innego") != std::string::npos; }));
}

TEST(FlgDialog, AFailingSaveKeepsTheDialogOpenWithTheEntriesAndTheCause)
{
    std::vector<std::string> reported;
    CFlgDialog::SetFailureReporter([&](QWidget*, const std::string& text) { reported.push_back(text); });
    TestDialog dialog;
    // Thrown from inside OnSaveData, after the fields were transferred. The base must catch it,
    // report it once, skip OnUpdate and leave the entries on screen for another try.
    dialog.saveHook = [](CFlgDataExchange&) { throw base::Error(E_FAIL, "Brak kolumny „opis”."); };
    const int result = runModal(dialog, [](CFlgDialog& d) {
        auto& t = static_cast<TestDialog&>(d);
        qx::ui::setWindowText(t.item(ID_EDIT), "Nowak");
        click(t.item(IDOK));
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(qx::ui::windowText(t.item(ID_EDIT)), "Nowak");
        EXPECT_EQ(t.updates, 0);
        // With the hook gone, the second OK goes through the whole cycle. The reporter has
        // therefore been called once in total, for the first try.
        t.saveHook = nullptr;
        click(t.item(IDOK));
    });
    CFlgDialog::SetFailureReporter({});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.value, "Nowak");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("Nie można zapisać danych"), std::string::npos);
    EXPECT_NE(reported[0].find("Brak kolumny „opis”."), std::string::npos);
}

// ---- errors

TEST(FlgDialog, ErrorsMarkTheirControlsAndTheFirstGetsTheFocus)
{
    TestDialog dialog;
    // This error comes on every save, whatever the fields hold. With ID_EDIT empty there are two
    // records, the required text at index 0 and this one at index 1. Once ID_EDIT is filled in,
    // this one alone remains.
    dialog.saveHook = [](CFlgDataExchange& dx) { dx.AddError(ID_EDIT2, "Druga linia\nciąg dalszy"); };
    dialog.subclassHook = [](TestDialog& d) {
        for (int id : {ID_EDIT, ID_EDIT2})
            (new MarkRecorder)->HookWindow(d.item(id));
    };
    ASSERT_TRUE(dialog.CreateModeless());
    qx::ui::setWindowText(dialog.item(ID_EDIT), "");
    EXPECT_FALSE(dialog.HandleApply());
    // Reads the recorder hooked on to the control. A control without one counts as unmarked, so
    // the positive checks also prove that the hook is in place.
    const auto marked = [&](int id) {
        auto* recorder = dynamic_cast<MarkRecorder*>(CSubclassWndMap::Lookup(dialog.item(id)));
        return recorder && recorder->marked;
    };
    EXPECT_TRUE(marked(ID_EDIT));
    EXPECT_TRUE(marked(ID_EDIT2));
    EXPECT_EQ(dynamic_cast<MarkRecorder*>(CSubclassWndMap::Lookup(dialog.item(ID_EDIT2)))->text,
              "Druga linia\nciąg dalszy");
    // Both controls have errors, and the first record decides the focus: the required check adds
    // ID_EDIT before the hook adds ID_EDIT2.
    EXPECT_EQ(dialog.focusWidget(), dialog.item(ID_EDIT));

    // The marks stay while the user types: only the next showing or removal of errors changes them.
    QTest::keyClicks(dialog.item(ID_EDIT2), "7");
    EXPECT_TRUE(marked(ID_EDIT2));
    EXPECT_TRUE(marked(ID_EDIT));

    // The errors window lists each record on one line; Ctrl+Shift+R creates, removes, creates it.
    QTest::keyClick(&dialog, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(dialog.GetErrorsWnd(), nullptr);
    QListWidget* lines = dialog.GetErrorsWnd()->GetListBox();
    ASSERT_EQ(lines->count(), 2);
    // The list takes the tip background and nothing else.
    EXPECT_EQ(lines->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
    // The text brush must stay unset, so that the text colour is still inherited and not fixed by
    // the window.
    EXPECT_FALSE(lines->palette().isBrushSet(QPalette::Active, QPalette::Text));
    // The line break is simply left out of the list's line, not turned into a space, while the tip
    // on the control keeps it.
    EXPECT_EQ(lines->item(1)->text().toStdString(), "Druga liniaciąg dalszy");
    EXPECT_EQ(dialog.GetErrorsWnd()->windowTitle().toStdString(), "Błędy");
    QTest::keyClick(&dialog, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.GetErrorsWnd(), nullptr);
    QTest::keyClick(&dialog, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(dialog.GetErrorsWnd(), nullptr);

    // A double-click leads to the error's control; a repeated save lists anew.
    dialog.item(IDOK)->setFocus();
    // The first parameter is the record's index, so 1 means the error of ID_EDIT2. The focus was
    // moved to OK just before, so it can reach that edit only through this message.
    qx::ui::sendMessage(&dialog, WM_FLG_ERRORSELECTED, 1, 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.item(ID_EDIT2));
    qx::ui::setWindowText(dialog.item(ID_EDIT), "Nowak");
    EXPECT_FALSE(dialog.HandleApply());
    // The open errors window follows the second save without being created again: its two lines
    // become one, and the mark of the corrected field goes.
    EXPECT_EQ(dialog.GetErrorsWnd()->GetListBox()->count(), 1);
    EXPECT_FALSE(marked(ID_EDIT));
    EXPECT_TRUE(marked(ID_EDIT2));
    dialog.RemoveErrors();
    EXPECT_FALSE(marked(ID_EDIT2));
    dialog.DestroyWindow();
}

TEST(FlgDialog, AChildDialogNeverOffersTheErrorsWindow)
{
    // The page is declared after its host and so is destroyed before it.
    qx::ui::Dialog host(fixtureTemplate());
    host.create(nullptr);
    TestDialog page;
    ASSERT_TRUE(page.Create(&host));
    EXPECT_FALSE(page.CanShowErrorsWnd());
    page.ToggleErrorsWnd();
    EXPECT_EQ(page.GetErrorsWnd(), nullptr);
}

// Each band reaches 25 pixels to either side of its edge, the near end included and the far end
// not: with the bottom at 300, y from 275 to 324 docks and 325 does not. The cursor must also lie
// within the dialog's span along that edge, so (90, 310), close to two edges but beyond the
// corner, docks nowhere.
TEST(FlgDialog, TheErrorsWindowDocksInBandsFiftyPixelsWide)
{
    const QRect dialog(100, 100, 300, 200); // right 400, bottom 300
    const QSize errors(300, 100);
    struct Case {
        QPoint cursor;
        CFlgDialog::DockEdge edge;
        QPoint place;
    };
    const Case cases[] = {
        {{200, 324}, CFlgDialog::DE_BOTTOM, {100, 300}},
        {{200, 325}, CFlgDialog::DE_NONE, {}},
        {{200, 275}, CFlgDialog::DE_BOTTOM, {100, 300}},
        {{76, 150}, CFlgDialog::DE_LEFT, {-200, 100}},
        {{200, 76}, CFlgDialog::DE_TOP, {100, 0}},
        {{424, 150}, CFlgDialog::DE_RIGHT, {400, 100}},
        {{425, 150}, CFlgDialog::DE_NONE, {}},
        {{90, 310}, CFlgDialog::DE_NONE, {}},
    };
    for (const Case& c : cases) {
        QPoint place;
        EXPECT_EQ(CFlgDialog::DockEdgeFor(c.cursor, dialog, errors, place), c.edge) << c.cursor.x() << "," << c.cursor.y();
        // Without docking the place has no meaning, so it is not compared.
        if (c.edge != CFlgDialog::DE_NONE) {
            EXPECT_EQ(place, c.place);
        }
    }
}

// ---- read-only and modified

TEST(FlgDialog, ReadOnlySwitchesEveryControlByItsKind)
{
    TestDialog dialog;
    dialog.SetReadOnly(true);
    dialog.AddCtrlNoDisable(ID_CHECK3);
    // The control is added while the dialog is being created, early enough for the read-only state
    // to reach it along with those from the template.
    dialog.subclassHook = [](TestDialog& d) { new OwnReadOnly(&d); };
    ASSERT_TRUE(dialog.CreateModeless());
    auto* edit = static_cast<QLineEdit*>(dialog.item(ID_EDIT));
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled()) << "its text can still be selected and copied";
    EXPECT_FALSE(dialog.item(ID_LABEL)->isEnabled());
    EXPECT_FALSE(dialog.item(ID_COMBO)->isEnabled());
    EXPECT_FALSE(dialog.item(ID_RADIO1)->isEnabled());
    EXPECT_TRUE(dialog.item(ID_CHECK3)->isEnabled()) << "exempt";
    EXPECT_TRUE(static_cast<OwnReadOnly*>(dialog.item(400))->readOnly);
    EXPECT_TRUE(dialog.item(400)->isEnabled());
    // Read-only mode leaves a single way out: OK is hidden, and Cancel stays enabled and changes
    // its caption to say that it closes.
    EXPECT_TRUE(dialog.item(IDOK)->isHidden());
    EXPECT_TRUE(dialog.item(IDCANCEL)->isEnabled());
    EXPECT_EQ(qx::ui::windowText(dialog.item(IDCANCEL)), "Zamknij");
    dialog.DestroyWindow();
}

TEST(FlgDialog, OnlyRegisteredNotificationsAfterLoadingMarkTheDialog)
{
    TestDialog dialog;
    const CFlgDialog::CTRL_ID_TO_CMD change{ID_EDIT, EN_CHANGE};
    dialog.AddCtrlIdForModified(change);
    dialog.AddCtrlIdForModified(change);
    dialog.AddCtrlIdForModified({ID_COMBO, 0x10000 | CBN_SELCHANGE}); // only the low 16 bits count
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.loads, 1);
    EXPECT_FALSE(dialog.IsModified()) << "loading fired EN_CHANGE";
    // insert goes through the edit's normal change path and so fires EN_CHANGE, as typing does.
    static_cast<QLineEdit*>(dialog.item(ID_EDIT2))->insert("5");
    EXPECT_FALSE(dialog.IsModified()) << "not registered";
    dialog.LoadData();
    EXPECT_FALSE(dialog.IsModified()) << "a later load neither";
    static_cast<QLineEdit*>(dialog.item(ID_EDIT))->insert("x");
    EXPECT_TRUE(dialog.IsModified());

    dialog.RemoveCtrlIdForModified(change);
    EXPECT_FALSE(dialog.IsCtrlIdForModified(ID_EDIT, EN_CHANGE)) << "one removal undoes a double registration";
    EXPECT_TRUE(dialog.IsCtrlIdForModified(ID_COMBO, CBN_SELCHANGE));
    dialog.DestroyWindow();
}

TEST(FlgDialog, AChangeInANestedDialogMarksBoth)
{
    // The outer dialog registers no control, so its own mark can only have come up from the nested
    // one.
    TestDialog outer;
    TestDialog inner;
    inner.AddCtrlIdForModified({ID_EDIT, EN_CHANGE});
    ASSERT_TRUE(outer.CreateModeless());
    ASSERT_TRUE(inner.Create(&outer));
    static_cast<QLineEdit*>(inner.item(ID_EDIT))->insert("x");
    EXPECT_TRUE(inner.IsModified());
    EXPECT_TRUE(outer.IsModified());
    inner.DestroyWindow();
    outer.DestroyWindow();
}

// ---- band and help

TEST(FlgDialog, TheBandEndsAtItsMarkerOrCoversTheDialog)
{
    TestDialog marked("IDD_TEST_SIZING");
    marked.SetColorWindowBkgnd(ID_LABEL);
    ASSERT_TRUE(marked.CreateModeless());
    EXPECT_TRUE(marked.item(ID_LABEL)->isHidden());
    // The hidden label serves as a measure: the band begins with its height. When the dialog grows
    // by 40 pixels the band grows by the same 40, and so ends up that much higher than the label.
    EXPECT_EQ(marked.BandRect().height(), marked.item(ID_LABEL)->height());
    marked.resize(marked.width(), marked.height() + 40);
    EXPECT_EQ(marked.BandRect().height(), marked.item(ID_LABEL)->height() + 40);
    marked.DestroyWindow();

    TestDialog missing;
    // No control has the id 999, and the band then falls back to the dialog's whole client area.
    missing.SetColorWindowBkgnd(999);
    ASSERT_TRUE(missing.CreateModeless());
    EXPECT_EQ(missing.BandRect(), missing.rect());
    missing.DestroyWindow();
}

// Whatever asks for the colours of static text on the band gets the band's: labels, and edits that
// cannot be typed into, read-only or disabled.
TEST(FlgDialog, TheBandColoursEveryControlThatAsksForStaticColours)
{
    TestDialog dialog;
    // -1 asks for a band without a marker control.
    dialog.SetColorWindowBkgnd(static_cast<UINT>(-1));
    ASSERT_TRUE(dialog.CreateModeless());
    const QColor band = QueryCtlColors(dialog.item(ID_LABEL), WM_CTLCOLORSTATIC).background;
    // Guards the checks below: if the band had the colour of an ordinary edit, they would pass
    // without proving anything.
    ASSERT_NE(band, QueryCtlColors(dialog.item(ID_EDIT), WM_CTLCOLOREDIT).background);
    qx::ui::sendMessage(dialog.item(ID_EDIT), EM_SETREADONLY, 1);
    dialog.item(ID_EDIT2)->setEnabled(false);
    for (const int id : {ID_EDIT, ID_EDIT2}) {
        const CtlColors colours = QueryCtlColors(dialog.item(id), WM_CTLCOLORSTATIC);
        EXPECT_EQ(colours.background, band) << id;
        EXPECT_EQ(colours.brush.color(), band) << id;
    }
    dialog.DestroyWindow();
}

// A group box on the band takes the band's colours with the button text colour (grey when it is
// disabled); a push button keeps the button face. Without a band the group box keeps it too.
TEST(FlgDialog, GroupBoxesOnTheBandTakeTheBandColours)
{
    // The two modes are a band over the whole dialog and no band at all. The push button is
    // queried in both, as the reference for the button face.
    for (const UINT mode : {static_cast<UINT>(-1), 0u}) {
        SCOPED_TRACE(mode);
        TestDialog dialog("IDD_TEST_GROUP");
        dialog.SetColorWindowBkgnd(mode);
        ASSERT_TRUE(dialog.CreateModeless());
        const CtlColors button = QueryCtlColors(dialog.item(IDOK), WM_CTLCOLORBTN);
        const CtlColors box = QueryCtlColors(dialog.item(330), WM_CTLCOLORBTN);
        if (mode == 0) {
            EXPECT_EQ(box.background, button.background);
        } else {
            const QColor band = QueryCtlColors(dialog.item(ID_LABEL), WM_CTLCOLORSTATIC).background;
            ASSERT_NE(band, button.background);
            EXPECT_EQ(box.background, band);
            EXPECT_EQ(box.brush.color(), band);
            EXPECT_EQ(box.text, CVelStock::GetColor(VEL_COLOR_BTNTEXT));
            dialog.item(330)->setEnabled(false);
            EXPECT_EQ(QueryCtlColors(dialog.item(330), WM_CTLCOLORBTN).text,
                      QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        }
        dialog.DestroyWindow();
    }
}

// Static text takes the band's colours wherever it lies: a label below a marker's band shows them
// too, as the group box does.
TEST(FlgDialog, ALabelBelowTheBandIsPaintedInTheBandColour)
{
    TestDialog dialog;
    // The marker is an edit that lies above the label, which puts the label outside the band. The
    // ASSERT_GT below makes sure that the fixture's layout still provides this.
    dialog.SetColorWindowBkgnd(ID_EDIT);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.show();
    QCoreApplication::processEvents();
    QWidget* label = dialog.item(ID_LABEL);
    ASSERT_GT(label->y(), dialog.BandRect().bottom());
    const QColor band = QueryCtlColors(label, WM_CTLCOLORSTATIC).background;
    // Samples the painted pixels and not just the colours the dialog answers with: one point
    // inside the label and one 3 pixels beyond its right edge, where the dialog's own background
    // must show.
    const QImage picture = dialog.grab().toImage();
    // The label's last pixel in its row of text lies right of its text.
    const QPoint inside = label->geometry().topRight() + QPoint(-1, 1);
    EXPECT_EQ(QColor(picture.pixel(inside)), band);
    EXPECT_NE(QColor(picture.pixel(label->geometry().topRight() + QPoint(3, 1))), band) << "the dialog around it";
    dialog.DestroyWindow();
}

TEST(FlgDialog, ItsPopUpMenusAreFlatAndChooseByTheirMnemonics)
{
    TestDialog dialog;
    std::vector<UINT> ran;
    dialog.onCommand(57601, [&] { ran.push_back(57601); });
    dialog.onCommand(57602, [&] { ran.push_back(57602); });
    ASSERT_TRUE(dialog.CreateModeless());
    QMenu menu;
    qx::ui::appendCommand(&menu, 57601, "&Otwórz\tCtrl+O");
    qx::ui::appendSeparator(&menu);
    qx::ui::appendCommand(&menu, 57602, "&Zamknij");
    // Links the menu's items to the dialog, so that choosing one runs the handler registered above
    // under the same id.
    qx::ui::bindCommands(&menu, &dialog);
    menu.popup(dialog.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_TRUE(CMenuXP::IsOwnerDrawn(&menu));
    // Index 1 is the separator, and the low 12 bits of its item data hold its height.
    EXPECT_EQ(CMenuXP::GetItemData(&menu, 1) & 0xFFF, static_cast<std::uint32_t>(kMenuSeparatorHeight));
    QImage picture(menu.size(), QImage::Format_RGB32);
    menu.render(&picture);
    const QRect item = menu.actionGeometry(menu.actions()[2]);
    EXPECT_EQ(picture.pixelColor(item.left() + 10, item.top() + 1),
              BlendColor(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW), 20))
        << "the icon band";
    QTest::keyClick(&menu, Qt::Key_O);
    // Waits up to 2 seconds, since the command need not have run when the key click returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 2000));
    EXPECT_EQ(ran, std::vector<UINT>{57601}) << "the letter after \"&\" runs its item";
    EXPECT_FALSE(menu.isVisible());
    dialog.DestroyWindow();
}

TEST(FlgDialog, HelpOpensTheTopicsPageOrSaysThereIsNone)
{
    TestDialog without("IDD_TEST_HELP");
    ASSERT_TRUE(without.CreateModeless());
    EXPECT_EQ(qx::ui::windowText(without.item(IDHELP)), "Brak pomocy");
    without.DestroyWindow();

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("qx-help-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Pomoc" / "VelmoraQX");
    std::ofstream(folder / "Pomoc" / "VelmoraQX" / "Klienci.htm") << "<html></html>";
    CVelHelpPlugin::SetHelpPath(folder.string());
    std::vector<QUrl> opened;
    // The viewer's result says whether the page was opened. Recording the address and returning
    // true stands for a browser that started.
    CVelHelpPlugin::SetViewer([&](const QUrl& page) {
        opened.push_back(page);
        return true;
    });
    TestDialog with("IDD_TEST_HELP");
    // Must be set before the window is created, because creation chooses the help button's
    // caption: with no topic it says that there is no help.
    with.m_strHelpTopic = "Klienci";
    ASSERT_TRUE(with.CreateModeless());
    EXPECT_EQ(qx::ui::windowText(with.item(IDHELP)), "Pomoc");
    click(with.item(IDHELP));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), (folder / "Pomoc" / "VelmoraQX" / "Klienci.htm").string());
    with.DestroyWindow();

    // A page that is not there: the balloon names it, without the folder, at the control in use.
    TestDialog missing("IDD_TEST_HELP");
    missing.m_strHelpTopic = "Zadania";
    ASSERT_TRUE(missing.CreateModeless());
    missing.show();
    QWidget* button = missing.item(IDHELP);
    // The balloon points at the control in use, so the button needs the focus and its dialog must
    // be the active window before the click.
    button->setFocus();
    QApplication::setActiveWindow(&missing);
    click(button);
    const auto balloons = CBalloonHelp::OpenBalloons();
    ASSERT_FALSE(balloons.empty());
    EXPECT_EQ(balloons.back()->Content(), "Pomoc do tego okna nie jest zainstalowana (brak strony „Zadania.htm”).");
    // The anchor may lie right on the control's border, so the rectangle is widened by one pixel
    // on each side.
    EXPECT_TRUE(button->rect().adjusted(-1, -1, 1, 1).contains(button->mapFromGlobal(balloons.back()->Anchor())));
    for (CBalloonHelp* balloon : balloons) balloon->close();
    // F1 in a field asks as the button does.
    QWidget* field = missing.item(ID_EDIT);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    const auto asked = CBalloonHelp::OpenBalloons();
    // Looks for the balloon by its anchor and not by its place in the list, which proves that F1
    // pointed at the field and not at the button used before.
    const auto atField = std::find_if(asked.begin(), asked.end(), [field](CBalloonHelp* balloon) {
        return field->rect().adjusted(-1, -1, 1, 1).contains(field->mapFromGlobal(balloon->Anchor()));
    });
    ASSERT_NE(atField, asked.end()) << "no balloon at the field";
    EXPECT_EQ((*atField)->Content(), "Pomoc do tego okna nie jest zainstalowana (brak strony „Zadania.htm”).");
    for (CBalloonHelp* balloon : asked) balloon->close();
    missing.DestroyWindow();

    // A browser that cannot be started: the page is named at the control in use, as above.
    CVelHelpPlugin::SetViewer([](const QUrl&) { return false; });
    TestDialog refused("IDD_TEST_HELP");
    // The page for this topic was created above, so the request gets past the check for a missing
    // page and fails in the viewer, which gives a different message.
    refused.m_strHelpTopic = "Klienci";
    ASSERT_TRUE(refused.CreateModeless());
    refused.show();
    QWidget* edit = refused.item(ID_EDIT);
    QApplication::setActiveWindow(&refused);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    const auto notOpened = CBalloonHelp::OpenBalloons();
    ASSERT_FALSE(notOpened.empty());
    EXPECT_EQ(notOpened.back()->Content(), "Nie można otworzyć strony pomocy „Klienci.htm”.");
    EXPECT_TRUE(edit->rect().adjusted(-1, -1, 1, 1).contains(edit->mapFromGlobal(notOpened.back()->Anchor())));
    for (CBalloonHelp* balloon : notOpened) balloon->close();
    refused.DestroyWindow();

    // Both settings are static. They are cleared here for later tests, and also because the last
    // check needs an empty help folder.
    CVelHelpPlugin::SetViewer({});
    CVelHelpPlugin::SetHelpPath({});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(CVelHelpPlugin::TopicPage(kProgramHelpFile, "Klienci"), std::filesystem::path("Pomoc/VelmoraQX/Klienci.htm"))
        << "no folder: relative to the current directory";
}

// ---- the layout record

class DialogLayout : public ::testing::Test {
protected:
    // The extension has to come first, as the table uses its citext type: section names then
    // compare without case, also in the primary key. That key allows one record for each pair of
    // section and user.
    DialogLayout()
    {
        connection_ = db_.connect();
        connection_->executeNoRecords("CREATE EXTENSION IF NOT EXISTS citext;"
                                      "CREATE TABLE vw__Konfiguracja (vwcg_Section citext NOT NULL, vwcg_User integer NOT "
                                      "NULL, vwcg_Data bytea, PRIMARY KEY (vwcg_Section, vwcg_User))");
    }

    // PostgreSQL returns count(*) as a 64-bit integer, so it is converted to VT_I4 before it is
    // read.
    long rows()
    {
        auto count = connection_->execute("SELECT count(*) FROM vw__Konfiguracja");
        return static_cast<long>(count->fields()[0L].value().converted(VT_I4).get<VT_I4>());
    }

    // Declared before the connection and so destroyed after it: the fixture lets go of its
    // connection before the database goes.
    ado::testing::TestDatabase db_;
    std::shared_ptr<ado::Connection> connection_;
};

TEST_F(DialogLayout, FirstUseAddsARowLaterSavesReplaceIt)
{
    {
        TestDialog dialog;
        dialog.m_nCfgVersion = 3;
        // The section contains quotes, so reading and saving also show that the name reaches the
        // database intact. It has to be set before creation, which is when the layout is read.
        dialog.SetDataForCfgSave(connection_, 5, "Okno 'testowe'");
        dialog.cfgToSave = std::string("abc");
        ASSERT_TRUE(dialog.CreateModeless());
        // With no row yet, the derived dialog is still asked, but with a null stream and its own
        // version number, 3. Destroying the window then writes the first record.
        EXPECT_EQ(dialog.loadedCfg, -1);
        EXPECT_EQ(dialog.loadedVersion, 3);
        dialog.DestroyWindow();
    }
    EXPECT_EQ(rows(), 1);
    {
        TestDialog dialog;
        dialog.SetDataForCfgSave(connection_, 5, "okno 'TESTOWE'"); // sections compare without case
        dialog.cfgToSave = std::string("wxyz");
        ASSERT_TRUE(dialog.CreateModeless());
        // The record holds the 3 bytes of "abc" after a version of 3, which wins over this
        // dialog's own 0. Destroying it replaces the record with version 0 and "wxyz", still in a
        // single row.
        EXPECT_EQ(dialog.loadedCfg, 3);
        EXPECT_EQ(dialog.loadedVersion, 3);
        dialog.DestroyWindow();
    }
    EXPECT_EQ(rows(), 1);
    {
        TestDialog dialog; // saves nothing of its own: the record stays
        dialog.SetDataForCfgSave(connection_, 5, "Okno 'testowe'");
        ASSERT_TRUE(dialog.CreateModeless());
        EXPECT_EQ(dialog.loadedCfg, 4);
        EXPECT_EQ(dialog.loadedVersion, 0);
        dialog.DestroyWindow();
    }
    const auto record = ReadCfgRecord(connection_, CfgTable::view, "Okno 'testowe'", 5);
    ASSERT_TRUE(record && record->stream);
    // The 4 bytes of the version and the 4 of "wxyz". The third dialog had nothing to save and was
    // destroyed without shortening the record.
    EXPECT_EQ(qx::com::streamBytes(record->stream.get()).size(), 8u);
    EXPECT_EQ(rows(), 1);
}

TEST_F(DialogLayout, WithoutASectionNothingIsReadOrWritten)
{
    TestDialog dialog;
    // There is a payload ready to save, so the missing row below is due to the missing section and
    // not to a lack of data.
    dialog.cfgToSave = std::string("abc");
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.loadedCfg, -2) << "the derived dialog is not asked";
    dialog.DestroyWindow();
    EXPECT_EQ(rows(), 0);
}

// A host with no database connection (a picture, a tool started without logging in) has no place
// for the layout: the window opens as designed, reads nothing and reports no failure.
TEST_F(DialogLayout, WithoutAConnectionTheSectionIsNotKept)
{
    TestDialog dialog;
    dialog.SetDataForCfgSave(std::shared_ptr<ado::Connection>(), 5, "Archiwizacja_danych");
    EXPECT_STREQ(dialog.GetSection(), "");
    // Having no place for the layout counts as success, unlike a failed read, which returns FALSE.
    EXPECT_TRUE(dialog.LoadDlgCfg());
    EXPECT_EQ(dialog.loadedCfg, -2) << "the derived dialog is not asked";
}

// A table the layout cannot be read from or written to: the read reports FALSE and the derived
// dialog keeps its defaults, the write is skipped, and nothing is said of either, nor logged.
TEST_F(DialogLayout, ADatabaseErrorIsPassedOverWithoutAWord)
{
    // Renaming the table makes both the read and the write fail on a live connection. It is done
    // before the warnings are collected, so the log holds only what the dialog causes.
    connection_->executeNoRecords("ALTER TABLE vw__Konfiguracja RENAME TO vw__Stara");
    const LoggedWarnings logged;
    TestDialog dialog;
    dialog.cfgToSave = std::string("abc");
    dialog.SetDataForCfgSave(connection_, 5, "Okno");
    EXPECT_FALSE(dialog.LoadDlgCfg());
    EXPECT_EQ(dialog.loadedCfg, -2) << "the derived dialog is not asked";
    dialog.SaveDlgCfg();
    EXPECT_EQ(LoggedWarnings::own(), std::vector<std::string>{});
}

TEST_F(DialogLayout, AShortOrEmptyRecord)
{
    // One record of 2 bytes, too short for the 4-byte version, and one whose data is NULL.
    connection_->executeNoRecords("INSERT INTO vw__Konfiguracja VALUES ('krótki', 1, '\\x0102'), ('pusty', 1, NULL)");
    TestDialog shortRecord;
    shortRecord.m_nCfgVersion = 9;
    shortRecord.SetDataForCfgSave(connection_, 1, "krótki");
    EXPECT_TRUE(shortRecord.LoadDlgCfg());
    // The version cannot be read from 2 bytes, so the dialog's own 9 is passed on and the load
    // still succeeds.
    EXPECT_EQ(shortRecord.loadedVersion, 9);
    TestDialog empty;
    empty.SetDataForCfgSave(connection_, 1, "pusty");
    // A row with NULL data is not the same as no row: the load fails and the derived dialog is not
    // called, whereas a missing row calls it with a null stream.
    EXPECT_FALSE(empty.LoadDlgCfg());
    EXPECT_EQ(empty.loadedCfg, -2);
}

} // namespace
} // namespace qx::controls
