#pragma once
// The base of every record object of the plug-ins: one business record with its dependent rows, kept
// in one working recordset per definition record and read, written and deleted through the host's
// data factory, which builds all SQL from the definitions. Views and other objects drive it through
// IFlgItem (life cycle) and IFlgItemView (dialogs), and reach its rows through IFlgDataSet.
//
// States: 0 none, 1 new (only in memory), 2 edited (under the record lock), 3 loaded.

#include "controls/dialogs/dataexchange.h"
#include "interfaces/services.h"
#include "framework/plugin/service/recordlock.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/ui/command.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QWidget;

namespace qx::flg {

using qx::controls::CObjErrorInfoArray;
using qx::controls::FLG_OBJECT_ERROR_INFO;

// Keys given to copied rows: "<table>_<key column>_<old key>" → the new temporary key.
using CNewKeyMap = std::map<std::string, long>;

// Result codes of record objects.
inline constexpr HRESULT FLG_E_LOCKED = static_cast<HRESULT>(0x80040F19u);
inline constexpr HRESULT FLG_E_DATABASE = static_cast<HRESULT>(0x80040F20u);
inline constexpr HRESULT FLG_E_BEGINTRANS = static_cast<HRESULT>(0x80040F41u);
inline constexpr HRESULT FLG_E_COMMITTRANS = static_cast<HRESULT>(0x80040F42u);
inline constexpr HRESULT FLG_E_NOATTRIBUTE = static_cast<HRESULT>(0x800411ECu);

// States of a record object.
enum FlgObjectState : long { FLG_STATE_NONE = 0, FLG_STATE_NEW = 1, FLG_STATE_EDITED = 2, FLG_STATE_LOADED = 3 };

// The code a failed database call of a record object is reported under (the error report's table);
// a code answered unchanged and unreported is given as itself. A refused rule of the tables is "in
// use" (0x80040F1C) when `deleting`, and "cannot save" (0x80040F1B) otherwise.
HRESULT MapObjectError(HRESULT hr, bool* reported, bool deleting = false);

class CComFlgObject : public qx::com::ObjectRoot,
                      public IFlgDataSet,
                      public IFlgDataSetup,
                      public IFlgDataCallback,
                      public IFlgItem,
                      public IFlgItemView,
                      public IFlgText,
                      public ISupportErrorInfo {
public:
    // IFlgData (one implementation for the three interfaces that derive from it)
    HRESULT GetKey(qx::com::Variant* key) override;
    HRESULT GetState(qx::com::Variant* state) override;
    HRESULT GetCount(long* count) override;
    HRESULT GetLockState(long* locked) override;

    // IFlgDataSet
    HRESULT GetRecordset(long index, IDispatch** recordset) override;
    HRESULT AddRow(long index) override;
    HRESULT AddRowGetKey(long index, qx::com::Variant* newKey) override;
    HRESULT AddChildRow(long index, const qx::com::Variant& parentKey, qx::com::Variant* newKey) override;
    HRESULT AddNewRow(long index, const qx::com::Variant& parentKey, qx::com::Variant* newKey) override;
    HRESULT InitNewRow(long index, const qx::com::Variant& parentKey, qx::com::Variant* newKey) override;
    HRESULT DeleteRow(long index, const qx::com::Variant& key) override;

    // IFlgDataSetup
    HRESULT SetRecordset(long index, IUnknown* recordset) override;
    HRESULT GetDataDef(long index, const FLG_DATA_DEF** record) override;
    HRESULT GetDataDefCount(long* count) override;
    HRESULT GetNextTempKey(long* key) override;
    HRESULT SetNextTempKey(long key) override;
    HRESULT GetSavedRecordset(long index, IDispatch** recordset) override;
    HRESULT SetSavedRecordset(long index, IUnknown* recordset) override;
    HRESULT SetKey(const qx::com::Variant& key) override;
    HRESULT IsLoaded(long index, BOOL* loaded) override;
    HRESULT SetRequeryOnFailure(long on) override;
    HRESULT GetRequeryOnFailure(long* on) override;

    // IFlgDataCallback: S_OK, except OnSaveFailed, which re-reads the record sets when asked to.
    HRESULT OnDataStage1() override { return S_OK; }
    HRESULT OnDataStage2() override { return S_OK; }
    HRESULT OnDataStage3() override { return S_OK; }
    HRESULT OnDataStage4() override { return S_OK; }
    HRESULT OnSaved() override { return S_OK; }
    HRESULT OnSaveFailed() override;
    HRESULT OnBeforeDelete() override { return S_OK; }
    HRESULT OnAfterDelete() override { return S_OK; }

    // IFlgItem
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT New(IUnknown* factory, const qx::com::Variant& params) override;
    HRESULT Load(IUnknown* factory, const qx::com::Variant& key) override;
    HRESULT NewCopy(IUnknown* factory, const qx::com::Variant& sourceKey) override;
    HRESULT Edit() override;
    HRESULT EndEdit() override;
    HRESULT Save() override;
    HRESULT Validate() override;
    HRESULT Delete(IUnknown* factory, const qx::com::Variant& key) override;
    HRESULT GetErrorCount(long* count) override;
    HRESULT GetErrorText(long index, qx::com::Bstr* text) override;
    HRESULT CanEdit() override { return S_OK; }
    HRESULT CanDelete() override { return S_OK; }
    HRESULT SetUseTransaction(long on) override;
    HRESULT SetLockWhileEditing(long on) override;
    HRESULT SetCheckRights(long on) override;
    HRESULT SetCallerValue(long value) override;
    HRESULT GetCallerValue(long* value) override;

    // IFlgItemView
    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Show(IUnknown* owner, IFlgInstance* instance) override;
    HRESULT Edit(IUnknown* owner, IFlgInstance* instance) override;
    HRESULT Delete(IUnknown* owner, IFlgInstance* instance) override;
    HRESULT Print(IUnknown* owner, IFlgInstance* instance) override;

    // IFlgText, object side
    HRESULT GetText(long, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetObjectText(const qx::com::Variant& key, IUnknown* factory, qx::com::Bstr* text) override;
    // The base has no query: S_OK and `sql` untouched. A record class answers a statement with one
    // `?` marker, to which the key is bound.
    HRESULT GetObjectTextSql(const qx::com::Variant& key, qx::com::Bstr* sql) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // Own hooks of a record class.
    virtual CLSID GetObjectClsid() const = 0;
    // A new menu for the object's dialog, which takes it as a window takes its menu; null for none.
    // Every command message of the dialog goes first to OnDialogCmdMsg: commands, their updates and
    // the probes whether a handler exists.
    virtual QMenu* GetDialogMenu() { return nullptr; }
    virtual bool OnDialogCmdMsg(qx::ui::CommandMessage&) { return false; }
    virtual HRESULT GetAttribute(long definition, const char* name, qx::com::Variant* value);
    virtual HRESULT SetAttribute(long definition, const char* name, const qx::com::Variant& value);
    virtual bool PreTranslateDialogMessage(MSG*) { return false; }
    // The record's name in the delete question: its text where its class gives one (GetObjectTextSql),
    // else empty.
    virtual std::string GetObjectName();
    // The record's own Polish name of a column, for a field no dialog control shows; empty when it
    // has none (a column's name is never shown to the user).
    virtual std::string FieldLabel(const char* column);
    virtual int DoModal(QWidget*) { return 0; }
    virtual void AfterEditDialog(int, QWidget*) {}
    // Asks before a delete; answers IDYES or IDNO.
    virtual int ConfirmDelete(QWidget* parent);
    // The question ConfirmDelete asks: the record by its name, or the general one without a name.
    std::string DeleteQuestion();
    // 0 nothing printed, 1 printed with a change of the record, 2 printed.
    virtual int PrintRecord(QWidget*) { return 0; }
    virtual HRESULT OnNew(const qx::com::Variant&) { return S_OK; }
    virtual HRESULT OnLoad(const qx::com::Variant&) { return S_OK; }
    virtual HRESULT CopyFrom(IFlgDataSet* source, CNewKeyMap& keys);
    virtual HRESULT OnNewCopy(const qx::com::Variant&) { return S_OK; }
    virtual HRESULT OnEdit() { return S_OK; }
    virtual HRESULT OnEndEdit() { return S_OK; }
    virtual HRESULT OnValidate() { return S_OK; }
    // Adds a row of the record's present values to its history table when they differ from the
    // newest history row: column 1 a new identifier, 2 the record's first column, 4… the values.
    virtual HRESULT AppendHistory(const qx::com::Variant& key, const char* table, const char* keyColumn,
                                  const char* historyTable, const char* historyLinkColumn,
                                  const char* historyOrderColumn);

    // Validation errors: the first failing code is kept; a message for the same control is joined
    // to the one it has.
    void AddError(long dialogId, long controlId, const std::string& message, HRESULT code);
    HRESULT CheckRequiredText(const char* field, long dialogId, long controlId, const std::string& message,
                              long definition, HRESULT code);
    // Whether another row of the definition's table holds the text of `column` (compared as the
    // column compares); the record's own row does not count unless the record is new. A taken text is
    // recorded as the error (template, control, message) and answered with `failure`; a failed query
    // with its own code. Values other than text, and an empty text with `skipEmpty`, are not checked.
    HRESULT CheckUniqueText(const char* column, long dialogId, long controlId, const std::string& message,
                            long definition, bool skipEmpty, HRESULT failure);
    // The one rule of names: `missing` when the name is null or empty (blanks are a name); a name
    // with bytes that are no UTF-8 is refused too. The error is
    // recorded like CheckRequiredText's.
    HRESULT CheckName(const char* field, long dialogId, long controlId, const std::string& missing, long definition,
                      HRESULT code);

    long State() const { return m_nState; }
    CObjErrorInfoArray* Errors() const { return m_pErrors; }
    IFlgDataFactory* DataFactory() const { return m_pDataFactory.get(); }
    void SetDialogWindow(QWidget* window) { m_pDialogWindow = window; }
    // The working recordset of a definition, opened on demand; throws on failure.
    std::shared_ptr<qx::ado::Recordset> Rows(long index);

    std::string m_strInfoTitle;
    std::string m_strInfoText;
    long m_nInfoIcon = 64;

protected:
    CComFlgObject();
    ~CComFlgObject() override;

    // A record class with an interface of its own answers it first, then calls this.
    IUnknown* findInterface(REFIID iid) override;

    // Set by the record class's constructor.
    void SetDefinitions(const FLG_DATA_DEF* definitions, long count);
    long m_nLockType = -1;
    long m_nRightAdd = 0;
    long m_nRightEdit = 0;
    long m_nRightDelete = 0;
    long m_nRightShow = 0;
    long m_nRightPrint = 0;
    qx::com::Variant m_varAttributeOwner = qx::com::Variant::null();

private:
    // Right check of the life cycle: S_OK without a check; otherwise the host's answer, its refusal
    // set as error information.
    HRESULT CheckRight(IFlgInstance* instance, long right, REFIID iid);
    HRESULT CheckItemRight(IUnknown* factory, long right);
    // A failed database step reported under the record's code with its cause.
    HRESULT ReportComError(HRESULT hr, const std::string& text, bool deleting = false);
    // Whether a failure with this cause came from a lost or unreachable server, as the main
    // connection's last failure tells.
    bool ConnectionFailed(const std::string& cause) const;
    // After the server ended the sessions the record was edited in (a restart), the save goes on in
    // new ones: the main connection (`main`, null without one) opens again, and the record's lock is
    // taken again (a record another workstation took meanwhile is refused, naming the holder). Throws
    // the failure to reach the server.
    HRESULT ResumeAfterLostSessions(qx::ado::Connection* main);
    // The store recordsets' rows as a save found them, with the recordset they belong to.
    struct KeptRows;
    std::vector<KeptRows> KeepStoreRows();
    // After a failed save whose transaction was rolled back: rows it wrote are read again, or put back
    // as they were before it when they cannot be, so that the next save writes them again.
    void RecoverRowsOfFailedSave(const std::vector<KeptRows>& before);
    // How the user knows a field: the label of the record dialog's control that shows it, else
    // FieldLabel; empty when neither names it.
    std::string FieldName(const std::string& column);
    // A text of the working rows that the database would refuse, and the message that names its field.
    struct RefusedText {
        std::string column;
        std::string message;
    };
    // Which texts a check refuses: those that cannot be sent (a NUL, bytes that are no UTF-8), or
    // also those with more characters than their column allows.
    enum class TextCheck { Sendable, All };
    // The first text the check refuses; none when every text passes.
    std::optional<RefusedText> TextRefused(TextCheck check);
    // The error recorded at the record dialog's control that shows the column, or for the dialog as a
    // whole when none shows it.
    void AddFieldError(const std::string& column, const std::string& message, HRESULT code);
    void AddErrorAt(const std::string& dialogTemplate, UINT controlId, const std::string& message, HRESULT code);
    // A refused uniqueness of the record's fields, told with their labels; empty for any other
    // failure. Read from the errors the failed save left on the connection.
    std::string FieldsRefused(qx::ado::Connection* connection);
    bool LocksRecords() const { return m_nLockType != -1 && m_lLockWhileEditing != 0; }
    HRESULT TakeLock();
    // Holds the lock for a delete that was not started from the edited state.
    HRESULT LockForDelete(bool& startedEditing);
    QWidget* OwnerWindow() const;
    std::shared_ptr<qx::ado::Connection> DefaultConnection() const;
    void RefreshAll(long kind, const qx::com::Variant& key);

    void CheckIndex(long index) const;
    const FLG_DATA_DEF& Definition(long index) const;
    void EnsureRecordsetOpen(long index);
    std::int32_t ParentKeyOfCurrentRow(long index);
    bool RowBelongsTo(long child, qx::ado::Recordset& childRows, long parentRowKey, qx::ado::Recordset& parentRows);
    void DeleteRowTree(long index, std::int32_t key);
    void CopyDefinitionRows(IFlgDataSet* source, long index, CNewKeyMap& keys);
    HRESULT FindAttribute(long definition, const char* name, std::shared_ptr<qx::ado::Recordset>& rows, bool& found);
    // A recordset of the object with the handle it came by, which is handed out again as it is.
    struct HeldRecordset {
        std::shared_ptr<qx::ado::Recordset> rows;
        qx::com::ComPtr<IAdoRecordset> handle;
    };
    struct KeptRows {
        std::size_t index;
        HeldRecordset held;
        qx::ado::RowStore::Kept kept;
    };
    static HeldRecordset Held(IUnknown* recordset);
    HRESULT HandOut(std::span<HeldRecordset> sets, long index, IDispatch** recordset);

    CObjErrorInfoArray m_errors;
    CObjErrorInfoArray* m_pErrors = &m_errors;
    CFlgRecordLock m_lock{FLG_E_LOCKED};
    long m_nState = FLG_STATE_NONE;
    QWidget* m_pDialogWindow = nullptr;
    // The places of the definitions' recordsets in one block: the working ones, then the saved ones.
    std::vector<HeldRecordset> m_places;
    std::span<HeldRecordset> m_current;
    std::span<HeldRecordset> m_saved;
    const FLG_DATA_DEF* m_pDefinitions = nullptr;
    long m_nDefinitions = 0;
    long m_nNextTempKey = -1;
    qx::com::Variant m_varKey = qx::com::Variant::null();
    long m_lUseTransaction = 1;
    long m_lLockWhileEditing = 1;
    long m_lCheckRights = 1;
    qx::com::ComPtr<IFlgDataFactory> m_pDataFactory;
    qx::com::ComPtr<IUnknown> m_pOwner;
    long m_nCallerValue = 0;
    HRESULT m_hrFirstFailure = S_OK;
    long m_lSaving = 0;
};

} // namespace qx::flg
