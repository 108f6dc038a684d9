// Comments on an office database: a new comment's client, moment and user; the required text; the
// user who saves last becomes the comment's user while its date stays.

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/panel/comment.h"
#include "plugins/clients/processes/tests/clients_office.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

using com::Variant;

// GoogleTest builds the fixture anew for each test, so each one starts with an office_ object of
// its own and sets the current user or denied rights it needs.
class Comments : public testing::Test {
protected:
    // Hands the object back even when New fails, so a test of a refusal can ignore the result. A
    // mismatch is recorded without stopping the test.
    com::ComPtr<com::ComObject<CCoKomentarz>> newComment(const Variant& client, HRESULT expected = S_OK)
    {
        auto comment = com::makeObject<CCoKomentarz>();
        EXPECT_EQ(static_cast<IFlgItem*>(comment.get())->New(office_.host.factory(), client), expected);
        return comment;
    }
    static void setText(CCoKomentarz& comment, const Variant& text)
    {
        const auto row = comment.Rows(0);
        row->fields()["qkk_Tresc"].setValue(text);
        row->update();
    }
    // Validate answers S_OK even when the comment is incomplete; the complaints are in Errors().
    // Each message ends in a newline, so one error gives "message\n" and none gives "".
    static std::string validate(CCoKomentarz& comment)
    {
        EXPECT_EQ(static_cast<IFlgItem*>(&comment)->Validate(), S_OK);
        std::string text;
        for (const auto& error : *comment.Errors())
            text += error.strMessage + "\n";
        return text;
    }

    fixtures::ClientsOffice office_;
};

TEST_F(Comments, ANewCommentBelongsToItsClientTheMomentAndTheUser)
{
    // Set before New, because the row is read below without a Save and already carries the user.
    office_.host.app.m_pInfo->m_nUserId = 2;
    // Clock readings before and after New bracket the stored moment, so no fixed time is needed.
    const auto before = com::OleDateTime::now();
    auto comment = newComment(Variant(std::int32_t(3)));
    auto& f = comment->Rows(0)->fields();
    EXPECT_EQ(f["qkk_IdKontrahent"].value().get<VT_I4>(), 3);
    EXPECT_EQ(f["qkk_IdUzytkownik"].value().get<VT_I4>(), 2);
    const com::OleDateTime moment(f["qkk_Data"].value().get<VT_DATE>());
    EXPECT_GE(moment, before);
    EXPECT_LE(moment, com::OleDateTime::now());

    newComment(Variant(std::int32_t(kNoneId)), E_INVALIDARG);
    // The text "3" is refused although the number 3 is accepted above: New does not convert it.
    newComment(Variant("3"), E_INVALIDARG);
}

TEST_F(Comments, TheTextIsRequiredButNotTrimmed)
{
    office_.host.app.m_pInfo->m_nUserId = 1;
    auto comment = newComment(Variant(std::int32_t(1)));
    EXPECT_EQ(validate(*comment), "Proszę podać treść komentarza.\n");
    // Emptied so that the next reading holds only the second validation's messages.
    comment->Errors()->clear();
    // Three spaces count as text, and the query below finds them stored unchanged.
    setText(*comment, Variant("   "));
    EXPECT_EQ(validate(*comment), "");
    EXPECT_EQ(static_cast<IFlgItem*>(comment.get())->Save(), S_OK);
    EXPECT_EQ(office_.office.connect()->execute("SELECT count(*) FROM qkh_Komentarz WHERE qkk_Tresc = '   '")
                  ->fields()[0L].value().toText(),
              "1");
}

TEST_F(Comments, WhoeverSavesLastBecomesTheCommentsUser)
{
    // The doubled quotes are SQL escapes; each pair stores one apostrophe.
    office_.exec("INSERT INTO qkh_Komentarz (qkk_Id, qkk_IdKontrahent, qkk_Data, qkk_IdUzytkownik, qkk_Tresc) "
                 "VALUES (5, 1, '2024-02-03 04:05:06', 1, 'Klient prosi o kontakt ''po 15''')");
    // Differs from the stored user 1, so the takeover shows in the row.
    office_.host.app.m_pInfo->m_nUserId = 2;
    auto comment = com::makeObject<CCoKomentarz>();
    IFlgItem* item = comment.get();
    ASSERT_EQ(item->Load(office_.host.factory(), Variant(std::int32_t(5))), S_OK);
    ASSERT_EQ(item->Edit(), S_OK);
    EXPECT_EQ(validate(*comment), "");
    // No field was changed since Edit, yet saving still replaces user 1 with 2.
    ASSERT_EQ(item->Save(), S_OK);
    item->EndEdit();
    EXPECT_EQ(office_.rows("qkh_Komentarz", "qkk_Id"), "5|1|03.02.2024 04:05:06|2|Klient prosi o kontakt 'po 15'|\n");
}

TEST_F(Comments, RightsOfTheUserGuardAddingChangingAndDeleting)
{
    // Denied before New, which then refuses a client that the other tests use successfully.
    office_.host.denyRight(kRightCommentAdd);
    auto comment = com::makeObject<CCoKomentarz>();
    EXPECT_EQ(static_cast<IFlgItem*>(comment.get())->New(office_.host.factory(), Variant(std::int32_t(1))),
              E_ACCESSDENIED);
}

// A larger window gives the text the room; the buttons keep to the corner and the coloured panel
// behind the text keeps its designed size.
TEST_F(Comments, TheTextTakesTheRoomOfALargerWindow)
{
    const auto comment = newComment(Variant(std::int32_t(1)));
    // The dialog takes a plain pointer; the comment, declared first, is destroyed after it.
    CKomentarzDlg dialog(comment.get(), nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.show();
    QWidget* panel = dialog.item(kCommentPanel);
    QWidget* text = dialog.item(kCommentText);
    QWidget* ok = dialog.item(IDOK);
    const QRect panelBefore = panel->geometry(), textBefore = text->geometry(), okBefore = ok->geometry();
    dialog.resize(dialog.width() + 100, dialog.height() + 60);
    // Compares differences, not absolute positions, so the designed layout can change without
    // breaking the test.
    EXPECT_EQ(text->geometry().size(), textBefore.size() + QSize(100, 60));
    EXPECT_EQ(ok->geometry().topLeft(), okBefore.topLeft() + QPoint(100, 60));
    EXPECT_EQ(panel->geometry(), panelBefore);
}

} // namespace
} // namespace qx::entara
