// The auto-fill edit over a recordset of a small dictionary, and the distinct-value edit over a
// real table: completion, the identifier and its notifications, and texts with quotes and wildcards.

#include "controls/cells/autofill.h"
#include "controls/cells/distinctsub.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/core/errorinfo.h"
#include "controls/testing/testhost.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qx::controls;
using namespace qx::controls::testing;
using qx::com::Variant;

namespace {

std::shared_ptr<qx::ado::Recordset> rowsOf(std::initializer_list<std::pair<std::int32_t, const char*>> rows)
{
    auto rs = qx::ado::Recordset::create();
    rs->fields().append("id", qx::ado::adInteger, 4);
    rs->fields().append("name", qx::ado::adVarChar, 80);
    rs->open();
    for (const auto& [id, name] : rows) {
        rs->addNew();
        rs->fields()["id"].setValue(Variant(id));
        rs->fields()["name"].setValue(Variant(name));
        rs->update();
    }
    if (rows.size() > 0)
        rs->moveFirst();
    return rs;
}

template <class Fill>
struct AutoFillFixtureOf {
    Host host;
    QLineEdit* edit = static_cast<QLineEdit*>(host.create("Edit", "", WS_BORDER, 1300, QRect(10, 10, 220, 24)));
    qx::com::ComPtr<qx::com::ComObject<TestHost>> factory = qx::com::makeObject<TestHost>();
    std::shared_ptr<qx::ado::Recordset> rows;
    Fill fill;

    AutoFillFixtureOf(std::shared_ptr<qx::ado::Recordset> data, bool combo) : rows(std::move(data))
    {
        EXPECT_TRUE(fill.Init(factory.get(), qx::ado::wrapRecordset(rows).get(), combo));
        EXPECT_TRUE(fill.Install(edit));
        edit->setFocus();
    }
    ~AutoFillFixtureOf() { fill.UnInstall(); }
    std::size_t notices() const
    {
        const auto codes = host.log.codes(WM_COMMAND);
        return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), EN_IDCHANGED));
    }
    std::string selected() const { return edit->selectedText().toStdString(); }
};

using AutoFillFixture = AutoFillFixtureOf<CVelAutoFill>;

TEST(AutoFill, CompletesAndTakesTheIdentifier)
{
    AutoFillFixture f(rowsOf({{1, "Kowalski"}, {2, "Kowalczyk"}}), false);
    QTest::keyClicks(f.edit, "Kow");
    EXPECT_EQ(f.edit->text().toStdString(), "Kowalski");
    EXPECT_EQ(f.selected(), "alski");
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 1);
    EXPECT_EQ(f.notices(), 1u);
    // The search filtered the caller's rows and left them on the row found.
    EXPECT_EQ(f.rows->filter().toText(), "[name] like 'Kow%'");
    EXPECT_EQ(f.rows->recordCount(), 2);
    EXPECT_EQ(f.rows->fields()["id"].value().get<VT_I4>(), 1);
    QTest::keyClicks(f.edit, "alc");
    EXPECT_EQ(f.edit->text().toStdString(), "Kowalczyk");
    EXPECT_EQ(f.selected(), "zyk");
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 2);
    EXPECT_EQ(f.notices(), 2u);

    QTest::keyClick(f.edit, Qt::Key_X); // no row: the typed text stays, the identifier goes
    EXPECT_EQ(f.edit->text().toStdString(), "Kowalcx");
    EXPECT_TRUE(f.fill.GetID().isNull());
    EXPECT_EQ(f.notices(), 3u);

    f.fill.SetText(Variant(1));
    EXPECT_EQ(f.edit->text().toStdString(), "Kowalski");
    QTest::keyClick(f.edit, Qt::Key_Backspace); // clears the identifier without a search
    EXPECT_TRUE(f.fill.GetID().isNull());
    f.fill.SetText(Variant(99)); // not among the rows: stored, shown empty
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 99);
    EXPECT_TRUE(f.edit->text().isEmpty());
    EXPECT_EQ(f.rows->filter().toText(), "[id]=99") << "the rows keep the filter of the last search";
}

TEST(AutoFill, PastedTextIsCompletedAsTypedTextIs)
{
    AutoFillFixture f(rowsOf({{1, "Kowalski"}, {2, "Nowak"}}), false);
    QGuiApplication::clipboard()->setText("Now");
    QTest::keyClick(f.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edit->text().toStdString(), "Nowak");
    EXPECT_EQ(f.selected(), "ak");
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 2);
    QTest::keyClick(f.edit, Qt::Key_A, Qt::ControlModifier); // selects, types nothing
    EXPECT_EQ(f.edit->text().toStdString(), "Nowak");
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 2);
}

// The selection as its callers read and set it: without one both ends are the caret; -1 as the end
// reaches the text's end, -1 as the start takes the selection away.
TEST(AutoFill, SelectionReadAndSet)
{
    AutoFillFixture f(rowsOf({{1, "Kowalski"}}), false);
    f.edit->setText("Kowalski");
    struct Case {
        int start, end;
        int gotStart, gotEnd;
        const char* selected;
    } cases[] = {
        {2, 5, 2, 5, "wal"},
        {5, 2, 2, 5, "wal"},
        {3, -1, 3, 8, "alski"},
        {-1, 0, 8, 8, ""}, // the caret stays where the last selection ended
    };
    for (const Case& c : cases) {
        f.fill.SetSel(c.start, c.end);
        int start = -7, end = -7;
        f.fill.GetSel(start, end);
        EXPECT_EQ(start, c.gotStart) << c.start << ',' << c.end;
        EXPECT_EQ(end, c.gotEnd) << c.start << ',' << c.end;
        EXPECT_EQ(f.selected(), c.selected) << c.start << ',' << c.end;
    }
}

class SettlingFill : public CVelAutoFill {
public:
    using CVelAutoFill::FilterList;
    using CVelAutoFill::HandleVK_RETURN;
};

// A search by text tells how many rows begin with it; an empty text matches every row.
TEST(AutoFill, SearchByTextCountsTheRows)
{
    AutoFillFixtureOf<SettlingFill> f(rowsOf({{1, "Kowalski"}, {2, "Kowalczyk"}, {3, "Nowak"}}), false);
    const std::pair<const char*, long> cases[] = {{"kow", 2}, {"", 3}, {"x", 0}, {"Nowak", 1}};
    for (const auto& [text, expected] : cases) {
        long count = -1;
        EXPECT_TRUE(f.fill.FilterList(text, count)) << text;
        EXPECT_EQ(count, expected) << '"' << text << '"';
    }
}

// Settling an auto-filled text takes the list's chosen row where the list offers a choice, else keeps
// the text and drops its selection; the list closes. A settled text is not settled again.
TEST(AutoFill, SettlingTakesTheListsRowOrKeepsTheText)
{
    {
        AutoFillFixtureOf<SettlingFill> f(rowsOf({{1, "Kowalski"}, {2, "Kowalczyk"}}), true);
        QTest::keyClicks(f.edit, "Kow");
        ASSERT_TRUE(f.fill.IsDroppedWndVisible());
        ASSERT_EQ(f.fill.DropWnd().GetCount(), 2);
        f.fill.DropWnd().SetCurSel(1);
        const std::string last = f.fill.DropWnd().GetText(1);
        f.fill.HandleVK_RETURN();
        EXPECT_EQ(f.edit->text().toStdString(), last);
        EXPECT_FALSE(f.edit->hasSelectedText());
        EXPECT_FALSE(f.fill.IsDroppedWndVisible());
        f.edit->setText("Nowy");
        f.fill.HandleVK_RETURN(); // settled already: nothing
        EXPECT_EQ(f.edit->text().toStdString(), "Nowy");
    }
    {
        AutoFillFixtureOf<SettlingFill> f(rowsOf({{1, "Kowalski"}}), false);
        QTest::keyClicks(f.edit, "Kow");
        ASSERT_EQ(f.selected(), "alski");
        f.fill.HandleVK_RETURN();
        EXPECT_EQ(f.edit->text().toStdString(), "Kowalski");
        EXPECT_FALSE(f.edit->hasSelectedText());
        EXPECT_EQ(f.edit->cursorPosition(), 8);
    }
}

// A typed quote is part of the text; a wildcard inside it makes no pattern, and no row begins so.
TEST(AutoFill, AQuoteIsTextAndAWildcardMatchesNothing)
{
    AutoFillFixture f(rowsOf({{1, "O'Brien"}, {2, "100% Pewności"}, {3, "A_B"}, {4, "AxB"}}), false);
    QTest::keyClicks(f.edit, "O'");
    EXPECT_EQ(f.edit->text().toStdString(), "O'Brien");
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 1);
    f.edit->clear();
    QTest::keyClicks(f.edit, "A_");
    EXPECT_EQ(f.edit->text().toStdString(), "A_B");
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 3);
    f.edit->clear();
    QTest::keyClicks(f.edit, "100%");
    EXPECT_EQ(f.edit->text().toStdString(), "100%");
    EXPECT_TRUE(f.fill.GetID().isNull());
    EXPECT_EQ(f.rows->recordCount(), 0);
}

// Without scrolling, a selection reaching past what the edit shows leaves the text where it stands.
TEST(AutoFill, ASelectionWithoutScrollingKeepsTheTextInPlace)
{
    AutoFillFixture f(rowsOf({{1, "Kowalski"}}), false);
    f.edit->resize(60, f.edit->height());
    f.edit->setText(QString(40, QChar('x')) + "koniec");
    f.edit->setCursorPosition(0);
    const auto firstShown = [&] {
        f.edit->grab(); // lays the text out as a paint does
        return f.edit->cursorPositionAt(QPoint(f.edit->textMargins().left() + 3, f.edit->height() / 2));
    };
    ASSERT_EQ(firstShown(), 0);
    f.fill.SetSel(0, -1, true);
    EXPECT_EQ(f.selected().size(), 46u);
    EXPECT_EQ(firstShown(), 0);
    f.fill.SetSel(0, -1, false);
    EXPECT_GT(firstShown(), 0) << "the caret scrolled into view";
}

// An object of the add button's class that is no record, though it keeps error descriptions for one
// and leaves one when asked for it.
class NotARecord : public qx::com::Implements<ISupportErrorInfo> {
public:
    static constexpr CLSID clsid = qx::base::guid("{5C0E7A31-2B9D-4F61-9A4E-3D7B8C1F0A52}");
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return iid == IFlgItem::iid ? S_OK : S_FALSE; }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == IFlgItem::iid)
            qx::com::reportError(E_NOINTERFACE, "Opis, który obiekt zostawił.");
        return Implements::findInterface(iid);
    }
};

// Such an object is a failed creation: its tip tells the creation's error, not a description the
// object may have left for the record's interface.
TEST(AutoFill, AnObjectThatIsNoRecordIsAFailedCreation)
{
    AutoFillFixture f(rowsOf({{1, "Kowalski"}}), false);
    const qx::com::ClassRegistration registration = qx::com::registerClass<NotARecord>();
    f.fill.Init(NotARecord::clsid, Variant(), GUID_NULL, Variant());
    EXPECT_EQ(f.fill.AddDictItem(), E_NOINTERFACE);
    ASSERT_EQ(f.factory->tips.size(), 1u);
    EXPECT_EQ(f.factory->tips.back().title, "Błąd");
    EXPECT_EQ(f.factory->tips.back().text, CGetErrorInfo(E_NOINTERFACE, nullptr, GUID_NULL).Description());
}

TEST(AutoFill, ComboListsEveryMatch)
{
    AutoFillFixture f(rowsOf({{1, "Kraków"}, {2, "Kraśnik"}, {3, "Krosno"}, {4, "Kruszwica"}, {5, "Krynica"},
                              {6, "Gdańsk"}}),
                      true);
    QTest::keyClick(f.edit, Qt::Key_K);
    ASSERT_TRUE(f.fill.IsDroppedWndVisible());
    EXPECT_EQ(f.fill.DropWnd().GetCount(), 5);
    EXPECT_EQ(f.fill.DropWnd().GetCurSel(), 0);
    QTest::keyClick(f.edit, Qt::Key_Down);
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_FALSE(f.fill.IsDroppedWndVisible());
    EXPECT_EQ(f.edit->text().toStdString(), "Kraśnik");
    EXPECT_EQ(f.edit->cursorPosition(), 7);
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 2);
}

// A dictionary nobody has filled yet: typing, the drop-down and an identifier find nothing, and
// nothing fails.
TEST(AutoFill, AnEmptyDictionaryMatchesNothing)
{
    AutoFillFixture f(rowsOf({}), true);
    QTest::keyClicks(f.edit, "Kr");
    EXPECT_EQ(f.edit->text().toStdString(), "Kr");
    EXPECT_TRUE(f.fill.GetID().isNull());
    EXPECT_FALSE(f.fill.IsDroppedWndVisible());
    f.fill.OnBtnCombo();
    EXPECT_EQ(f.fill.DropWnd().GetCount(), 0);
    f.fill.SetText(Variant(3));
    EXPECT_EQ(f.fill.GetID().get<VT_I4>(), 3);
    EXPECT_TRUE(f.edit->text().isEmpty());
}

class DistinctEdit : public ::testing::Test {
protected:
    DistinctEdit()
    {
        database_.exec("CREATE TABLE miasto (mi_id integer PRIMARY KEY, mi_nazwa citext)");
        database_.exec("INSERT INTO miasto VALUES (1, 'Kraśnik'), (2, 'Kraków'), (3, 'O''Brien'), (4, '50% taniej'),"
                       " (5, '50 lat')");
        sub_.Init(qx::ado::wrapConnection(connection_).get(), "mi_id", "mi_nazwa", "miasto", "");
        sub_.HookWindow(edit_);
        edit_->setFocus();
    }
    ~DistinctEdit() override { sub_.HookWindow(nullptr); }
    void pause() { qx::ui::sendMessage(edit_, WM_TIMER, DISTINCT_TIMER_ID); }

    qx::ado::testing::TestDatabase database_;
    std::shared_ptr<qx::ado::Connection> connection_ = database_.connect();
    Host host_;
    QLineEdit* edit_ = static_cast<QLineEdit*>(host_.create("Edit", "", WS_BORDER, 1301, QRect(10, 10, 220, 24)));
    CVelDistStringSub sub_;
};

TEST_F(DistinctEdit, CompletesInTheColumnsOrderAndCommitsOnEnter)
{
    QTest::keyClicks(edit_, "kra");
    pause();
    EXPECT_EQ(edit_->text().toStdString(), "Kraków"); // first in the column's order
    EXPECT_EQ(edit_->selectedText().toStdString(), "ków");
    QTest::keyClick(edit_, Qt::Key_K); // the next letter of the value keeps the completion
    EXPECT_EQ(edit_->text().toStdString(), "Kraków");
    EXPECT_EQ(edit_->selectedText().toStdString(), "ów");
    EXPECT_TRUE(sub_.GetId().isNull()) << "nothing committed before Enter";
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_EQ(sub_.GetId().get<VT_I4>(), 2);
    const auto codes = host_.log.codes(WM_COMMAND);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 9u), 1);

    edit_->clear();
    QTest::keyClicks(edit_, "kra");
    QTest::keyClick(edit_, Qt::Key_Return); // before the pause: searched at once
    EXPECT_EQ(sub_.GetId().get<VT_I4>(), 2);
}

// The statement for an identifier reads that one row.
TEST_F(DistinctEdit, TheStatementOfAnIdentifierReadsItsRow)
{
    const auto rows = connection_->execute(sub_.GetSQL(Variant(3)));
    ASSERT_TRUE(rows && !rows->eof());
    EXPECT_EQ(rows->fields().item(0L).value().converted(VT_I4).get<VT_I4>(), 3);
    EXPECT_EQ(rows->fields().item(1L).value().toText(), "O'Brien");
    rows->moveNext();
    EXPECT_TRUE(rows->eof());
}

TEST_F(DistinctEdit, TypedQuotesAndWildcardsAreLiteral)
{
    QTest::keyClicks(edit_, "O'");
    pause();
    EXPECT_EQ(edit_->text().toStdString(), "O'Brien");
    edit_->clear();
    QTest::keyClicks(edit_, "50%");
    pause();
    EXPECT_EQ(edit_->text().toStdString(), "50% taniej") << "% is no wildcard";
    edit_->clear();
    QTest::keyClicks(edit_, "50_");
    pause();
    EXPECT_EQ(edit_->text().toStdString(), "50_") << "_ is no wildcard either";
}

// In a dialog placed inside a view, Enter commits before the view's accelerators can take it.
TEST_F(DistinctEdit, EnterCommitsBeforeTheAcceleratorsAround)
{
    ViewWithDialog view;
    QWidget* edit = view.create("Edit", 1302);
    CVelDistStringSub sub;
    sub.Init(qx::ado::wrapConnection(connection_).get(), "mi_id", "mi_nazwa", "miasto", "");
    sub.HookWindow(edit);
    QTest::keyClicks(edit, "kra");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(view.accelerated.empty());
    ASSERT_EQ(sub.GetId().vt(), VT_I4) << "Enter committed";
    EXPECT_EQ(sub.GetId().get<VT_I4>(), 2);
    sub.HookWindow(nullptr);
}

} // namespace
