/*
 * Checks how error codes turn into texts and how messages turn into balloons with the right icon,
 * text and anchor. The tests work on state that outlives a single call: the installed informator,
 * the thread's COM error, the registered strings and the list of open balloons. A test that
 * changes the informator, sets the COM error or opens balloons therefore undoes that before it
 * ends. The balloon tests also need a main window in place before the first message.
 */
#include "controls/core/errorinfo.h"
#include "controls/testing/mainwindowscope.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/resources.h"
#include "platform/com/com_error.h"
#include "platform/com/object.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/application.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

using qx::controls::testing::MainWindowScope;

} // namespace

TEST(ErrorInformator, TheSystemsOwnErrors)
{
    // The two true rows are the ends of the range, both inside it, and the next two are their
    // neighbours just outside. The last row has the low word of the first but lacks the failure
    // bit, so the low word alone must not decide.
    const struct {
        std::uint32_t hr;
        bool own;
    } cases[] = {{0x80040F00, true}, {0x8004133D, true}, {0x8004133E, false}, {0x80040EFF, false}, {0x00040F00, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsVelError(static_cast<HRESULT>(c.hr)), c.own) << std::hex << c.hr;
}

TEST(ErrorInformator, ReplacingTheInformatorAndFreeingIt)
{
    // Claims even S_OK, which the default denies, so one call of IsVelError tells which informator
    // is installed.
    struct Everything : CVelErrorInfo {
        std::string DllFile(HRESULT) override { return "other"; }
        bool IsVelError(HRESULT) override { return true; }
    };
    CVelErrorInformator::SetInformator(std::make_unique<Everything>());
    EXPECT_TRUE(IsVelError(S_OK));
    CVelErrorInformator::Free();
    // Freeing twice checks that a second call with nothing left to free does no harm.
    CVelErrorInformator::Free();
    EXPECT_FALSE(IsVelError(S_OK)) << "the default comes back";
}

namespace {

struct IProbe : IUnknown {
    static constexpr IID iid = qx::base::guid("{6E3B3A51-2D0E-4C5B-9F1A-3B7C2D1E0F11}");
};

} // namespace

TEST(GetErrorInfo, WithoutErrorSupportTheTableGivesTheText)
{
    // With no object there is nobody to ask for ISupportErrorInfo, so the text can come only from
    // the code.
    CGetErrorInfo info(E_FAIL, nullptr, IProbe::iid);
    EXPECT_EQ(info.Description(), "Operacja zakończona niepowodzeniem.");
    EXPECT_EQ(info.Error(), E_FAIL);
    // A code without a text converts to a null pointer, not to an empty string, so callers must
    // test it before use.
    CGetErrorInfo unknown(static_cast<HRESULT>(0x80049999), nullptr, IProbe::iid);
    EXPECT_EQ(static_cast<const char*>(unknown), nullptr);
    EXPECT_EQ(CGetErrorInfo(static_cast<HRESULT>(0x80040F19), nullptr, IProbe::iid).Description(),
              "Nie można edytować wybranego obiektu, gdyż jest on używany w programie Velmora QX.");
}

TEST(GetErrorInfo, AnObjectsOwnDescriptionWins)
{
    struct Failing : qx::com::SupportsErrorInfo<IProbe> {
        HRESULT QueryInterface(REFIID iid, void** out) override
        {
            // IProbe itself is refused: the object only has to say that it supports error
            // information. The fixed counts of AddRef and Release suit an object on the stack,
            // which no release may delete.
            if (iid == ISupportErrorInfo::iid || iid == IUnknown::iid) {
                *out = static_cast<ISupportErrorInfo*>(this);
                return S_OK;
            }
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
    } object;
    // Must come before the next line, as the constructor captures the error that the thread holds
    // at that moment.
    qx::com::reportError(E_FAIL, "Brak połączenia z serwerem", IProbe::iid);
    CGetErrorInfo info(E_FAIL, &object, IProbe::iid);
    EXPECT_EQ(info.Description(), "Brak połączenia z serwerem");
    EXPECT_NE(info.ErrorInfo(), nullptr);
    EXPECT_EQ(qx::com::takeErrorInfo().get(), nullptr) << "capturing takes the thread's error";
    // Hands the captured error back to the thread; the check below then takes it, so it is not
    // left for a later test.
    info.ResetErrorInfo();
    EXPECT_NE(qx::com::takeErrorInfo().get(), nullptr);
}

TEST(TipMsgBox, IconsFollowTheFlagsAndTheBalloonPointsAtTheWindow)
{
    const MainWindowScope main;
    // A question has no icon of its own and MB_OK names none; both fall back to the information
    // icon.
    const struct {
        UINT flags;
        UINT icon;
    } cases[] = {{MB_ICONQUESTION, IDI_ASTERISK}, {MB_ICONSTOP, IDI_HAND}, {MB_ICONWARNING, IDI_EXCLAMATION},
                 {MB_ICONINFORMATION, IDI_ASTERISK}, {MB_OK, IDI_ASTERISK}};
    for (const auto& c : cases)
        EXPECT_EQ(TipIconOf(c.flags), c.icon) << c.flags;

    QWidget window;
    window.setGeometry(100, 100, 200, 40);
    window.show();
    TipMsgBox(&window, "Błąd", "Proszę wprowadzić datę.", MB_ICONHAND);
    const auto balloons = CBalloonHelp::OpenBalloons();
    ASSERT_FALSE(balloons.empty());
    EXPECT_EQ(balloons.back()->Title(), "Błąd");
    EXPECT_EQ(balloons.back()->IconId(), IDI_HAND);
    // With a frame whose corner is at (100, 100) the balloon would point at (105, 105).
    EXPECT_EQ(balloons.back()->Anchor(), window.frameGeometry().topLeft() + QPoint(5, 5)) << "5 inside its frame";
    delete balloons.back();

    // The host's tips carry the information icon; one that reports an error shows the error icon.
    const struct {
        const char* title;
        UINT flags;
        UINT icon;
    } titled[] = {{"Błąd", MB_ICONINFORMATION, IDI_HAND},
                  {"Błąd", MB_ICONWARNING, IDI_EXCLAMATION},
                  {"Quillon QX", MB_ICONINFORMATION, IDI_ASTERISK}};
    // The title "Błąd" replaces only the information icon; a warning keeps its own. Each round
    // opens the balloon at the window first and the one at the point second, so they are the last
    // two in the list.
    for (const auto& c : titled) {
        TipMsgBox(&window, c.title, "Nie można utworzyć obiektu.", c.flags);
        TipMsgBox(window.mapToGlobal(QPoint(20, 20)), c.title, "Nie można utworzyć obiektu.", c.flags);
        const auto shown = CBalloonHelp::OpenBalloons();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2]->IconId(), c.icon) << c.title << " at the window";
        EXPECT_EQ(shown.back()->IconId(), c.icon) << c.title << " at the point";
        // The list is a copy, so its size and indexes stay the same while the balloons are
        // deleted.
        delete shown.back();
        delete shown[shown.size() - 2];
    }
}

TEST(TipMsgBox, TheTextOfAStringResource)
{
    const MainWindowScope main;
    // An id without a registered string still opens a balloon, with an empty text.
    constexpr UINT known = 0xBE01;
    constexpr UINT unknown = 0xBE02;
    RegisterStringResource(known, "Nie wybrano żadnej pozycji.");
    QWidget window;
    window.setGeometry(100, 100, 200, 40);
    window.show();
    const QPoint point = window.mapToGlobal(QPoint(20, 20));
    const struct {
        UINT id;
        bool atWindow;
        const char* text;
    } cases[] = {{known, true, "Nie wybrano żadnej pozycji."},
                 {known, false, "Nie wybrano żadnej pozycji."},
                 {unknown, true, ""},
                 {unknown, false, ""}};
    for (const auto& c : cases) {
        if (c.atWindow)
            TipMsgBox(&window, "Uwaga", c.id, MB_ICONHAND);
        else
            TipMsgBox(point, "Uwaga", c.id, MB_ICONHAND);
        const auto balloons = CBalloonHelp::OpenBalloons();
        ASSERT_FALSE(balloons.empty());
        CBalloonHelp* shown = balloons.back();
        EXPECT_EQ(shown->Content(), c.text) << c.id << (c.atWindow ? " at the window" : " at the point");
        EXPECT_EQ(shown->IconId(), IDI_HAND);
        // A window is pointed at 5 pixels inside its frame, a given point exactly.
        EXPECT_EQ(shown->Anchor(), c.atWindow ? window.frameGeometry().topLeft() + QPoint(5, 5) : point);
        delete shown;
    }
}
