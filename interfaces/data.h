#pragma once
// Data objects of the plug-ins as the data factory sees them: the definition records that describe
// an object's recordsets, and the interfaces through which the factory reads, stores and deletes the
// object and calls it back. A query of any of IFlgData, IFlgDataSet, IFlgDataSetup and
// IFlgDataCallback on a data object answers the others.

#include "interfaces/host.h"

#include <cstdint>

// One recordset of a data object. The object owns the records (usually a static table); the factory
// reads them through the pointer it is given and never keeps, changes or frees them. Texts are never
// null; an empty field holds "".
struct FLG_DATA_DEF {
    std::int32_t nIndex;       // the record's own position
    std::int32_t nKind;        // 0 root, 1 detail of the root, 2 detail of a kind-1, 3 detail of a kind-2
    std::int32_t nParent;      // number of the parent record; 0 for the root
    const char* szName;        // unique within the object; first part of assigned-identifier keys
    const char* szTable;       // table in the database, and the name new identifiers are drawn for
    const char* szKey;         // integer key column
    const char* szLink;        // link column; empty for the root
    const char* szColumns;     // SELECT list, with extra fields written {name#type#size}
    const char* szWhere;       // extra condition, empty for none
    std::int32_t bDeferred;    // 1: read when first asked for
    // 1: szLink is a column of this table holding the parent row's key (a detail list);
    // 0: szLink is a column of the parent's table holding this record's key (a referenced record).
    std::int32_t bLinkInChild;
};

struct IFlgData : IUnknown {
    static constexpr IID iid = qx::base::guid("{54E006F2-0D77-492C-B5F0-06A94539B14D}");

    // EMPTY or NULL while the object has no key.
    virtual HRESULT GetKey(qx::com::Variant* key) = 0;
    virtual HRESULT GetState(qx::com::Variant* state) = 0;
    virtual HRESULT GetCount(long* count) = 0;
    virtual HRESULT GetLockState(long* locked) = 0;
};

struct IFlgDataSet : IFlgData {
    static constexpr IID iid = qx::base::guid("{D70E0126-24E2-4C14-9114-2C7F5C6135A1}");

    // The working recordset of a definition, read first when it is not loaded.
    virtual HRESULT GetRecordset(long definition, IDispatch** recordset) = 0;
    virtual HRESULT AddRow(long definition) = 0;
    virtual HRESULT AddRowGetKey(long definition, qx::com::Variant* newKey) = 0;
    virtual HRESULT AddChildRow(long definition, const qx::com::Variant& parentKey, qx::com::Variant* newKey) = 0;
    virtual HRESULT AddNewRow(long definition, const qx::com::Variant& parentKey, qx::com::Variant* newKey) = 0;
    virtual HRESULT InitNewRow(long definition, const qx::com::Variant& parentKey, qx::com::Variant* newKey) = 0;
    virtual HRESULT DeleteRow(long definition, const qx::com::Variant& key) = 0;
};

// The data factory's side of a data object. Per definition the object holds two recordsets: the one
// read from the database (the "saved" or base recordset, written back by the factory) and the working
// copy its dialogs edit.
struct IFlgDataSetup : IFlgData {
    static constexpr IID iid = qx::base::guid("{AA89963E-EAAE-44D6-8A68-51D910BF3DD0}");

    // The working recordset of a definition; a pointer that is no recordset leaves none.
    virtual HRESULT SetRecordset(long definition, IUnknown* recordset) = 0;
    virtual HRESULT GetDataDef(long definition, const FLG_DATA_DEF** record) = 0;
    virtual HRESULT GetDataDefCount(long* count) = 0;
    virtual HRESULT GetNextTempKey(long* key) = 0;
    virtual HRESULT SetNextTempKey(long key) = 0;
    virtual HRESULT GetSavedRecordset(long definition, IDispatch** recordset) = 0;
    virtual HRESULT SetSavedRecordset(long definition, IUnknown* recordset) = 0;
    virtual HRESULT SetKey(const qx::com::Variant& key) = 0;
    virtual HRESULT IsLoaded(long definition, BOOL* loaded) = 0;
    // Set by the factory once a save has written to the database, cleared when the save ends: a
    // failure in between asks the object to read its recordsets again.
    virtual HRESULT SetRequeryOnFailure(long on) = 0;
    virtual HRESULT GetRequeryOnFailure(long* on) = 0;
};

// Stages of a save and a delete; a failing stage stops the operation, which then leaves the database
// as it was. The factory calls stage 1 before anything is changed, stage 2 before its writes, stages
// 3 and 4 after them (all inside the save's transaction); the object's own save calls OnSaved or
// OnSaveFailed at its end.
struct IFlgDataCallback : IFlgData {
    static constexpr IID iid = qx::base::guid("{BC8E3875-3620-499E-AA48-F6EC83E99E56}");

    virtual HRESULT OnDataStage1() = 0;
    virtual HRESULT OnDataStage2() = 0;
    virtual HRESULT OnDataStage3() = 0;
    virtual HRESULT OnDataStage4() = 0;
    virtual HRESULT OnSaved() = 0;
    virtual HRESULT OnSaveFailed() = 0;
    virtual HRESULT OnBeforeDelete() = 0;
    virtual HRESULT OnAfterDelete() = 0;
};

// A change of data of a class: kind 0 everything, 1 added, 2 changed, 3 deleted, 4 printed.
struct IFlgRefresh : IUnknown {
    static constexpr IID iid = qx::base::guid("{B321D356-8597-46A9-9CDF-E409019065F4}");

    virtual HRESULT Refresh(REFGUID clsid, long kind, const qx::com::Variant& id) = 0;
    virtual HRESULT SetActive(BOOL active) = 0;
};

struct IPersist : IUnknown {
    static constexpr IID iid = qx::base::guid("{0000010C-0000-0000-C000-000000000046}");

    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

// A data object's life cycle.
struct IFlgItem : IPersist {
    static constexpr IID iid = qx::base::guid("{39A65F17-BBAD-4AF6-B271-3D780BF0B0DE}");

    virtual HRESULT New(IUnknown* factory, const qx::com::Variant& params) = 0;
    virtual HRESULT Load(IUnknown* factory, const qx::com::Variant& key) = 0;
    virtual HRESULT NewCopy(IUnknown* factory, const qx::com::Variant& sourceKey) = 0;
    virtual HRESULT Edit() = 0;
    virtual HRESULT EndEdit() = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Validate() = 0;
    virtual HRESULT Delete(IUnknown* factory, const qx::com::Variant& key) = 0;
    virtual HRESULT GetErrorCount(long* count) = 0;
    virtual HRESULT GetErrorText(long index, qx::com::Bstr* text) = 0;
    virtual HRESULT CanEdit() = 0;
    virtual HRESULT CanDelete() = 0;
    virtual HRESULT SetUseTransaction(long on) = 0;
    virtual HRESULT SetLockWhileEditing(long on) = 0;
    virtual HRESULT SetCheckRights(long on) = 0;
    virtual HRESULT SetCallerValue(long value) = 0;
    virtual HRESULT GetCallerValue(long* value) = 0;
};
