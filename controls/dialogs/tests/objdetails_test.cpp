// The object-details dialog over a small data object in both modes, its template files, and the
// test queue dialog.
#include "controls/core/tests/testdataobject.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/objdetails.h"
#include "controls/dialogs/testdialogs.h"
#include "controls/testing/loggedwarnings.h"
#include "interfaces/testing/itemstandin.h"
#include "platform/com/class_registry.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace qx::controls {
namespace {

using namespace qx::controls::testing;
using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

// A data object as the plug-ins' are: the data interfaces beside IFlgItem, whose calls are not used.
class ItemDataObject : public TestDataObjectWith<IFlgItem> {
public:
    // The overrides leave their out parameters untouched, so a caller that passed over the
    // E_NOTIMPL would go on with whatever it had put there itself.
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT New(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT Load(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT NewCopy(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT Edit() override { return E_NOTIMPL; }
    HRESULT EndEdit() override { return E_NOTIMPL; }
    HRESULT Save() override { return E_NOTIMPL; }
    HRESULT Validate() override { return E_NOTIMPL; }
    HRESULT Delete(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetErrorCount(long*) override { return E_NOTIMPL; }
    HRESULT GetErrorText(long, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT CanEdit() override { return E_NOTIMPL; }
    HRESULT CanDelete() override { return E_NOTIMPL; }
    HRESULT SetUseTransaction(long) override { return E_NOTIMPL; }
    HRESULT SetLockWhileEditing(long) override { return E_NOTIMPL; }
    HRESULT SetCheckRights(long) override { return E_NOTIMPL; }
    HRESULT SetCallerValue(long) override { return E_NOTIMPL; }
    HRESULT GetCallerValue(long*) override { return E_NOTIMPL; }
};

// Root rows 15 and 16; definitions 1 and 3 under the root, rows of 1 under 15 only.
com::ComPtr<com::ComObject<ItemDataObject>> sample()
{
    // The order of the add calls counts: the tests below take rows(1) for xx_Pozycja and rows(3)
    // for xx_Uwaga, so a definition's position has to match its first argument. The root names
    // itself as its parent and has no parent column.
    auto object = com::makeObject<ItemDataObject>();
    // Row 16 carries 300 characters, more than the 255 the record list shows, so that the cut can
    // be seen.
    object->add(definition(0, 0, "xx__Tabela", "xx_Id", ""),
                memoryRows("xx_Id", "", Rows{{"15", "Pierwszy"}, {"16", std::string(300, 'x')}}));
    object->add(definition(1, 0, "xx_Pozycja", "xp_Id", "xp_IdTabeli"),
                memoryRows("xp_Id", "xp_IdTabeli", Rows{{"150", "15", "p1"}, {"151", "15", "p2"}}));
    // A grandchild table without rows: it adds no line to the tree, yet it still gets a template
    // file when the files are saved.
    object->add(definition(2, 1, "xx_Podpozycja", "xs_Id", "xs_IdPozycji"), memoryRows("xs_Id", "xs_IdPozycji", Rows{}));
    object->add(definition(3, 0, "xx_Uwaga", "xu_Id", "xu_IdTabeli"),
                memoryRows("xu_Id", "xu_IdTabeli", Rows{{"70", "15", "u"}}));
    return object;
}

// Runs the dialog; `act` works on it while it is up.
void withDialog(CObjDetailsDlg& dialog, const std::function<void(CObjDetailsDlg&)>& act)
{
    // The timer has no delay but needs an event loop, and DoModal starts one, so `act` finds the
    // dialog already filled. A failed ASSERT inside `act` returns from that function alone;
    // EndDialog still follows, and the modal loop cannot hang.
    QTimer::singleShot(0, [&] {
        act(dialog);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

TEST(ObjDetails, SourceModeTreeAndRecord)
{
    auto object = sample();
    // The dialog gets the source's address, so the source is declared first and is destroyed after
    // the dialog.
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    CObjDetailsDlg dialog(nullptr, &source, nullptr);
    withDialog(dialog, [](CObjDetailsDlg& d) {
        // A child row is indented by two spaces, and the text is the identifier, four spaces and
        // the name of its column. Under row 15 the rows come definition by definition: 150 and 151
        // of definition 1, then 70 of definition 3. Row 16 has no children.
        EXPECT_EQ(d.TreeLines(), (Lines{"15    xx_Id", "  150    xp_Id", "  151    xp_Id", "  70    xu_Id",
                                        "16    xx_Id"}));
        // The index counts the tree's lines from the top with children included: 1 is the row 150
        // and 4 is the root row 16.
        d.SelectTreeItem(1);
        EXPECT_EQ(d.ListLines(), (Lines{"<Nazwa tabeli>=xx_Pozycja", "xp_Id=150", "xp_IdTabeli=15", "nazwa=p1"}));
        d.SelectTreeItem(4);
        const Lines lines = d.ListLines();
        // Three lines, the table name, xx_Id and nazwa, since a root row has no parent column. The
        // assertion has to come before lines[2] is read.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], "nazwa=" + std::string(255, 'x')) << "a long value is cut to 255 characters";
    });
}

// The window as its template gives it: a maximize box, the label "Nazwa wzorca:" 50 units wide, and
// the records' tree with every row folded until the user opens it.
TEST(ObjDetails, TheWindowAsItsTemplateGivesIt)
{
    auto object = sample();
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    CObjDetailsDlg dialog(nullptr, &source, nullptr);
    withDialog(dialog, [](CObjDetailsDlg& d) {
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        auto* tree = qobject_cast<QTreeWidget*>(d.item(IDC_DETAILS_TREE));
        ASSERT_NE(tree, nullptr);
        ASSERT_GT(tree->topLevelItemCount(), 0);
        // A row without children would count as not expanded too, so the children are checked
        // first; the next check then means that there is something folded.
        EXPECT_GT(tree->topLevelItem(0)->childCount(), 0);
        EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
        // Masking with the same five bits makes the comparison fail when one of them is missing,
        // and lets the tree have other style bits besides.
        constexpr DWORD styles = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP;
        EXPECT_EQ(qx::ui::windowStyle(tree) & styles, styles);
        EXPECT_TRUE(tree->rootIsDecorated());
    });
    const auto layout = FindDialogTemplate("IDD_OBJ_DETAILS");
    ASSERT_TRUE(layout);
    const auto label = std::find_if(layout->items.begin(), layout->items.end(),
                                    [](const qx::ui::DialogItem& item) { return item.text == "Nazwa wzorca:"; });
    ASSERT_NE(label, layout->items.end());
    // The rectangle is as the template states it, in its own units and not in pixels: the label
    // starts at 7, 10 and is 50 wide and 8 high.
    EXPECT_EQ(label->rect, QRect(7, 10, 50, 8));
    for (const int id : {static_cast<int>(IDC_DETAILS_BAND), 3042}) {
        const auto frame = std::find_if(layout->items.begin(), layout->items.end(),
                                        [id](const qx::ui::DialogItem& item) { return item.id == id; });
        ASSERT_NE(frame, layout->items.end()) << id;
        // The mask drops the bits that do not name the kind of static control, so a further style
        // on the frame would not upset the comparison.
        EXPECT_EQ(frame->style & SS_TYPEMASK, SS_BLACKFRAME) << id;
    }
}

TEST(ObjDetails, ObjectModeTreeRestoresTheObjectsRecordsets)
{
    auto object = sample();
    // Leaves the object's own recordset on row 151 and filtered to it. A tree that read the rows
    // through this filter would lose row 150, and one that did not put the filter back would be
    // caught below.
    object->rows(1)->moveLast();
    object->rows(1)->setFilter(com::Variant("xp_Id=151"));
    CObjDetailsDlg dialog(nullptr, com::ComPtr<IUnknown>(object.as<IFlgDataSetup>()), nullptr);
    withDialog(dialog, [&](CObjDetailsDlg& d) {
        // In object mode a line is the column name, an arrow, the identifier and a trailing space,
        // unlike the source mode's identifier first. Row 150 is there although the filter set
        // above hides it.
        EXPECT_EQ(d.TreeLines(), (Lines{"xx_Id->15 ", "  xp_Id->150 ", "  xp_Id->151 ", "  xu_Id->70 ", "xx_Id->16 "}))
            << "the rows of a parent row, whatever the object's own filter";
        // Read while the dialog is still up and before a row is selected, so the filter has to be
        // back once the tree is built, not just when the dialog closes.
        EXPECT_EQ(object->rows(1)->filter().toText(), "xp_Id=151") << "the own filter is back";
        d.SelectTreeItem(3);
        EXPECT_EQ(d.ListLines(), (Lines{"<Nazwa tabeli>=xx_Uwaga", "xu_Id=70", "xu_IdTabeli=15", "nazwa=u"}));
        EXPECT_EQ(object->rows(3)->fields()["xu_Id"].value().toText(), "70") << "left on the selected record";
    });
}

// A recordset past its last row or before its first is found there again.
TEST(ObjDetails, ObjectModeTreeLeavesARecordsetAtItsEnd)
{
    auto object = sample();
    // One step past the last row makes eof true. The step before the first row, taken on rows(3)
    // below, does the same for bof.
    object->rows(1)->moveLast();
    object->rows(1)->moveNext();
    object->rows(3)->moveFirst();
    object->rows(3)->movePrevious();
    CObjDetailsDlg dialog(nullptr, com::ComPtr<IUnknown>(object.as<IFlgDataSetup>()), nullptr);
    withDialog(dialog, [&](CObjDetailsDlg& d) {
        // The full five lines show that the tree walks the rows from their start; reading on from
        // the current position would find nothing in either of the two recordsets.
        EXPECT_EQ(d.TreeLines().size(), 5u);
        EXPECT_TRUE(object->rows(1)->eof());
        EXPECT_TRUE(object->rows(3)->bof());
    });
}

TEST(ObjDetails, GrowthGoesATreeThirdAndTheRestToTheList)
{
    auto object = sample();
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    CObjDetailsDlg dialog(nullptr, &source, nullptr);
    withDialog(dialog, [](CObjDetailsDlg& d) {
        // The rectangles are copies taken at the first size, so they stay as the measure after the
        // dialog has been resized.
        const QRect tree = d.item(IDC_DETAILS_TREE)->geometry();
        const QRect list = d.item(IDC_DETAILS_LIST)->geometry();
        const QRect saveButton = d.item(IDC_DETAILS_SAVE_FILES)->geometry();
        const QSize first = d.size();
        // Of 100 more in width the tree's right edge takes a third, 100 / 3 = 33. The list's left
        // edge moves by 38, so the gap between the two is 5 wider than before, and the save button
        // moves by the whole 100.
        d.resize(first.width() + 100, first.height());
        EXPECT_EQ(d.item(IDC_DETAILS_TREE)->geometry().right(), tree.right() + 33);
        EXPECT_EQ(d.item(IDC_DETAILS_LIST)->geometry().left(), list.left() + 38);
        EXPECT_EQ(d.item(IDC_DETAILS_SAVE_FILES)->geometry().left(), saveButton.left() + 100);
        // Asks for 50 less than the first size both ways and gets the first size. The tree must
        // then have its exact first rectangle again: growing and shrinking back may leave no
        // rounding remainder.
        d.resize(first.width() - 50, first.height() - 50);
        EXPECT_EQ(d.size(), first) << "never smaller than at first";
        EXPECT_EQ(d.item(IDC_DETAILS_TREE)->geometry(), tree);
    });
}

TEST(ObjDetails, AnEmptyObjectShowsNothing)
{
    // A plain TestDataObject, without IFlgItem, is enough here: in source mode the rows come
    // through IFlgDataSetup. In object mode the same kind of object ends the run, as a later test
    // shows.
    auto object = com::makeObject<TestDataObject>();
    object->add(definition(0, 0, "xx__Tabela", "xx_Id", ""), memoryRows("xx_Id", "", Rows{}));
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    CObjDetailsDlg dialog(nullptr, &source, nullptr);
    withDialog(dialog, [](CObjDetailsDlg& d) {
        EXPECT_TRUE(d.TreeLines().empty());
        EXPECT_TRUE(d.ListLines().empty());
    });
}

// An object whose query for its data set-up fails otherwise than by a missing interface.
class RefusingSetUp final : public ItemDataObject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // One interface is refused with E_UNEXPECTED instead of E_NOINTERFACE, which lets the test
        // tell a failing query from a missing interface. The out pointer is cleared, as COM asks
        // of a failed query.
        if (iid == IFlgDataSetup::iid) {
            *object = nullptr;
            return E_UNEXPECTED;
        }
        return internalQueryInterface(iid, object);
    }
    // With the three IUnknown methods defined here the class can be created directly, without
    // ComObject around it, and the test keeps it as a local variable.
    ULONG AddRef() override { return internalAddRef(); }
    ULONG Release() override { return internalRelease(); }
};

// An object without the data set-up (or none at all) stops the tree at once with a null-pointer
// error, which ends the dialog's run; the cause goes to the log. Without a source the dialog reads
// an object, so a null source is the same case. The object is reached through its IFlgItem only:
// data interfaces without it are no object to show. A query that fails otherwise ends the run with
// its own error.
TEST(ObjDetails, AnObjectWithoutItsDataSetUpEndsTheRunWithANullPointerError)
{
    RefusingSetUp refusing;
    // The table holds makers and not finished dialogs, so that a dialog comes into being inside
    // the loop, after that turn's warning log has been set up.
    const struct {
        std::function<std::unique_ptr<CObjDetailsDlg>()> make;
        HRESULT cause;
    } cases[] = {
        {[] { return std::make_unique<CObjDetailsDlg>(nullptr, com::ComPtr<IUnknown>(), nullptr); }, E_POINTER},
        {[] { return std::make_unique<CObjDetailsDlg>(nullptr, static_cast<CTestRsSource*>(nullptr), nullptr); },
         E_POINTER},
        {[] {
             auto bare = com::makeObject<TestDataObject>();
             // The row is there so that the null-pointer error cannot be put down to an empty
             // object; what this object lacks is IFlgItem.
             bare->add(definition(0, 0, "xx__Tabela", "xx_Id", ""), memoryRows("xx_Id", "", Rows{{"15", "a"}}));
             return std::make_unique<CObjDetailsDlg>(nullptr, com::ComPtr<IUnknown>(bare.as<IFlgDataSetup>()), nullptr);
         },
         E_POINTER},
        {[&] {
             return std::make_unique<CObjDetailsDlg>(nullptr, com::ComPtr<IUnknown>(static_cast<IFlgItem*>(&refusing)),
                                                     nullptr);
         },
         E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        const LoggedWarnings logged;
        auto dialog = c.make();
        bool ran = false;
        // The dialog is the timer's context, so destroying it at the end of the turn drops a timer
        // that has not fired. Otherwise the lambda could run in a later event loop with references
        // to variables that are gone.
        QTimer::singleShot(0, dialog.get(), [&] {
            ran = true;
            dialog->EndDialog(IDOK);
        });
        // The timer would end the dialog with IDOK, so IDCANCEL can only come from a run that was
        // stopped before its loop.
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_FALSE(ran) << "the dialog never ran";
        const auto& warnings = LoggedWarnings::collected();
        // The text is made from the error code in the test itself, so it does not depend on
        // wording; it may stand anywhere in a logged line.
        const std::string cause = com::ComError(c.cause).what();
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&](const std::string& text) { return text.find(cause) != std::string::npos; }))
            << cause;
    }
}

// The item of a current row, and none for a recordset that stands off its rows.
class RecordItems : public CObjDetailsDlg {
public:
    using CObjDetailsDlg::CObjDetailsDlg;
    using CObjDetailsDlg::WstawDoDrzewa;
    using CObjDetailsDlg::WyswietlRekord;
};

TEST(ObjDetails, ARowsItemInEachModeAndNoneOffTheRows)
{
    auto object = sample();
    RecordItems dialog(nullptr, com::ComPtr<IUnknown>(object.as<IFlgDataSetup>()), nullptr);
    withDialog(dialog, [&](CObjDetailsDlg&) {
        // The clone has a position of its own, so moving it leaves the object's recordset where it
        // is.
        auto rows = object->rows(0)->clone();
        rows->moveFirst();
        // The items made below become children of this local item, and its destructor deletes
        // them.
        QTreeWidgetItem parent;
        QTreeWidgetItem* row = dialog.WyswietlRekord(rows, 0, &parent);
        // The returned pointer tells the two outcomes apart: a new item for a current row, or the
        // given parent itself when no item was made.
        ASSERT_NE(row, &parent);
        EXPECT_EQ(row->text(0).toStdString(), "xx_Id->15 ");
        EXPECT_EQ(row->parent(), &parent);
        CObjTestRsSource source(object.as<IFlgDataSetup>());
        EXPECT_EQ(dialog.WstawDoDrzewa(source.GetFirstLevelNode()->GetRsNode(), rows, &parent)->text(0).toStdString(),
                  "15    xx_Id");
        rows->moveLast();
        rows->moveNext();
        EXPECT_EQ(dialog.WyswietlRekord(rows, 0, &parent), &parent) << "at EOF";
        // One child from WyswietlRekord and one from WstawDoDrzewa, both for row 15; the call at
        // EOF added none.
        EXPECT_EQ(parent.childCount(), 2);
    });
}

TEST(ObjDetails, TemplateFilesGoToTheChosenFolderUnderSafeNames)
{
    EXPECT_EQ(TemplateFileName("/w", "Wzorzec", "xx__Tabela"), std::filesystem::path("/w/Wzorzec xx__Tabela"));
    // Slashes turn into underscores, and so does the leading dot: "../../etc/x" becomes
    // ".._.._etc_x" and then "_._.._etc_x". The result is one file name inside the folder.
    EXPECT_EQ(TemplateFileName("/w", "../../etc/x", "t"), std::filesystem::path("/w/_._.._etc_x t"));

    // The process number in the name keeps test runs that share the temporary directory apart.
    const auto folder = std::filesystem::temp_directory_path() / ("qx-wzorce-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto object = sample();
    CObjDetailsDlg dialog(nullptr, com::ComPtr<IUnknown>(object.as<IFlgDataSetup>()), nullptr);
    dialog.SetTemplateFolder(folder);
    withDialog(dialog, [](CObjDetailsDlg& d) {
        qx::ui::setWindowText(d.item(IDC_DETAILS_NAME), "Wzorzec");
        static_cast<QPushButton*>(d.item(IDC_DETAILS_SAVE_FILES))->click();
    });
    // One file for each of the four definitions, the one without rows included. Its name is the
    // typed name, a space and the table name.
    for (const char* table : {"xx__Tabela", "xx_Pozycja", "xx_Podpozycja", "xx_Uwaga"})
        EXPECT_TRUE(std::filesystem::exists(folder / (std::string("Wzorzec ") + table))) << table;
    auto reread = ado::Recordset::create();
    reread->openFile(folder / "Wzorzec xx__Tabela");
    EXPECT_EQ(reread->recordCount(), 2);
    // The checks before this are EXPECTs, which do not leave the test, so the folder is removed
    // even when one of them fails.
    std::filesystem::remove_all(folder);
}

TEST(ObjDetails, AnEmptyNameIsRefusedWithAMessage)
{
    auto object = sample();
    CObjDetailsDlg dialog(nullptr, com::ComPtr<IUnknown>(object.as<IFlgDataSetup>()), nullptr);
    std::string shown;
    std::string title;
    withDialog(dialog, [&](CObjDetailsDlg& d) {
        // The click below does not return while the message box is up. This timer is therefore set
        // first, fires inside the box's own loop, reads the box and presses its button.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text().toStdString();
                title = box->windowTitle().toStdString();
                box->buttons().front()->click();
            }
        });
        static_cast<QPushButton*>(d.item(IDC_DETAILS_SAVE_FILES))->click();
    });
    EXPECT_EQ(shown, "Podaj nazwę");
    EXPECT_EQ(title, qx::ui::programTitle()) << "the program's own box";
}

// A definition component that refuses every call it gets and writes down their order.
std::vector<std::string> definitionCalls;

class RefusingDefinition : public qx::interfaces::testing::ItemStandIn, public IFlgDbDefinition {
public:
    static constexpr CLSID clsid = CLSID_FlgDbDefinition;

    // The slots come from the order of declaration in IFlgDbDefinition; the order of the overrides
    // here has no influence on them.
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    // A null item is written down differently, so a test can see whether the caller had an object
    // to pass.
    HRESULT SetItem(IUnknown* item) override { return noted(item ? "SetItem" : "SetItem null"); }
    HRESULT SetName(const char* name) override { return noted(std::string("SetName ") + name); }
    HRESULT GetItemRecordset(long, IUnknown**) override { return E_NOTIMPL; }
    HRESULT Init(IFlgDataFactory*, const char*) override { return E_NOTIMPL; }
    HRESULT GetItemId(long, long*) override { return E_NOTIMPL; }
    HRESULT GetItemInfo(long, com::Bstr*, long*, com::Bstr*, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetItemCount(long*) override { return E_NOTIMPL; }
    HRESULT New(IUnknown*, const com::Variant& params) override
    {
        return noted(params.isNull() ? "New null" : "New");
    }
    HRESULT Save() override { return noted("Save"); }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        // The one interface this class adds is answered here; the rest is left to ItemStandIn,
        // which knows nothing of IFlgDbDefinition.
        if (iid == IFlgDbDefinition::iid)
            return static_cast<IFlgDbDefinition*>(this);
        return ItemStandIn::findInterface(iid);
    }

private:
    static HRESULT noted(std::string call)
    {
        definitionCalls.push_back(std::move(call));
        // Each call that is written down also fails, so a caller that stopped at the first failure
        // would leave a shorter list.
        return E_FAIL;
    }
};

// A component built elsewhere is called by its slots: SetItem is the 7th and SetName the 9th
// (IUnknown's three first).
TEST(ObjDetails, TheDefinitionComponentsSlotsKeepTheirNumbers)
{
    definitionCalls.clear();
    auto component = com::makeObject<RefusingDefinition>();
    // The conversion matters: the class has two bases, and the table read below has to be the one
    // that belongs to the IFlgDbDefinition part.
    IFlgDbDefinition* definition = component.get();
    void** table = *reinterpret_cast<void***>(definition);
    // Calls through the raw table, with the object passed as the first argument. The index counts
    // from 0, and IUnknown's three methods take 0 to 2. A method inserted before SetItem in the
    // interface would make this reach another one.
    reinterpret_cast<HRESULT (*)(IFlgDbDefinition*, IUnknown*)>(table[7])(definition, nullptr);
    reinterpret_cast<HRESULT (*)(IFlgDbDefinition*, const char*)>(table[9])(definition, "Wzorzec");
    EXPECT_EQ(definitionCalls, (std::vector<std::string>{"SetItem null", "SetName Wzorzec"}));
    definitionCalls.clear();
}

// Clicks "ZBD" with the name typed; answers the title of any window that came up meanwhile.
std::string saveToDatabase(CObjDetailsDlg& dialog)
{
    std::string shown;
    // No box is expected, so the watch may never fire: it goes with the call, not into a later one.
    QObject watchScope;
    withDialog(dialog, [&](CObjDetailsDlg& d) {
        qx::ui::setWindowText(d.item(IDC_DETAILS_NAME), "Wzorzec");
        QTimer::singleShot(0, &watchScope, [&] {
            // The dialog is itself a modal widget, so when no box is up the timer finds the dialog
            // and must leave it alone. An empty answer thus means that no other window was seen.
            if (QWidget* box = QApplication::activeModalWidget(); box && box != &d) {
                shown = box->windowTitle().toStdString();
                box->close();
            }
        });
        static_cast<QPushButton*>(d.item(IDC_DETAILS_SAVE_DB))->click();
    });
    return shown;
}

// The component takes every call in order whatever it answers; neither its refusals nor a missing
// component show or log anything.
TEST(ObjDetails, TheDatabaseTemplateMakesEveryCallAndEndsSilently)
{
    auto object = sample();
    {
        CObjDetailsDlg dialog(nullptr, com::ComPtr<IUnknown>(object.as<IFlgDataSetup>()), nullptr);
        const LoggedWarnings warnings;
        EXPECT_EQ(saveToDatabase(dialog), "");
        EXPECT_TRUE(warnings.collected().empty()) << "no component here";
    }
    // Kept in a variable to the end of the test, since the component is looked for when the button
    // is clicked, well after this line.
    const auto registration = com::registerClass<RefusingDefinition>();
    definitionCalls.clear();
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    CObjDetailsDlg dialog(nullptr, &source, nullptr);
    const LoggedWarnings warnings;
    EXPECT_EQ(saveToDatabase(dialog), "");
    // The four calls were each answered with E_FAIL and still the next one came. New gets a null
    // parameter.
    EXPECT_EQ(definitionCalls, (Lines{"New null", "SetItem null", "SetName Wzorzec", "Save"}))
        << "source mode hands the component no object";
    EXPECT_TRUE(warnings.collected().empty());
}

// ---- the queue dialog

class FoundDifferences : public CTestItem {
public:
    explicit FoundDifferences(CObjTestErrorList& errors) : errors_(errors) {}
    void Run(CTestOutput* output, CTestQueue*) override
    {
        // The details object passes to the output, but it points to the list of errors, which
        // belongs to the test and has to outlive the queue's lines.
        output->PrintLn("Różnice", std::make_unique<CTraceObjTestDetails>(&errors_));
        output->PrintLn(nullptr, nullptr);
    }
    const char* GetName() override { return "Porównanie"; }

private:
    CObjTestErrorList& errors_;
};

// Runs last: looks at the lines of the tests before it, then closes the dialog.
class Inspector : public CTestItem {
public:
    explicit Inspector(CDlgTestQueue& queue) : queue_(queue) {}
    void Run(CTestOutput*, CTestQueue*) override
    {
        auto* list = static_cast<QListWidget*>(queue_.item(IDC_TEST_LINES));
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        // Row 1 is "Różnice", which came with details, and row 0 is a start line without them. The
        // button is read right after each selection.
        list->setCurrentRow(1);
        detailsWithDetails = queue_.item(IDC_TEST_DETAILS)->isEnabled();
        list->setCurrentRow(0);
        detailsWithout = queue_.item(IDC_TEST_DETAILS)->isEnabled();
        // Run is still being called by the queue here, so the closing is put off until control is
        // back in the event loop.
        QTimer::singleShot(0, [this] { queue_.EndDialog(IDOK); });
    }
    const char* GetName() override { return "Kontrola"; }
    Lines lines;
    // Both flags start as the opposite of what the test expects, so an Inspector that never ran
    // fails the test.
    bool detailsWithDetails = false;
    bool detailsWithout = true;

private:
    CDlgTestQueue& queue_;
};

TEST(TestQueueDialog, LinesAppearAsTheTestsRun)
{
    CObjTestErrorList errors;
    FoundDifferences test(errors);
    CDlgTestQueue queue;
    Inspector inspector(queue);
    // Added first and yet run last: the queue takes the test added last first. Swapping the two
    // lines would let the inspector look at a list without the other test's lines.
    queue.Add(&inspector);
    queue.Add(&test);
    queue.RunTests();
    // The inspector copies the lines while it runs, so its own start line is there and its end
    // line is not. The null text shows as "(null)".
    EXPECT_EQ(inspector.lines, (Lines{"Porównanie: Początek testu", "Różnice", "(null)", "Porównanie: Koniec testu",
                                      "Kontrola: Początek testu"}));
    EXPECT_TRUE(inspector.detailsWithDetails);
    EXPECT_FALSE(inspector.detailsWithout);
    EXPECT_EQ(queue.GetCurrentTestNo(), 2);
}

} // namespace
} // namespace qx::controls
