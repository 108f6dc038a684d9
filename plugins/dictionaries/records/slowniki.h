#pragma once
// The plain name dictionaries: client groups, client features and process groups. Each entry is one
// row with a name that no other entry of the dictionary may hold in any letter case; an entry that
// clients still use cannot be deleted.

#include "plugins/dictionaries/records/recordhelpers.h"

#include <initializer_list>
#include <vector>

namespace qx::dellora {

// What tells one name dictionary from another.
struct NameDictionary {
    const FLG_DATA_DEF* definition;
    const char* nameColumn;
    long dialog;
    const char* duplicateMessage;
};

class CCoQvSlownikNazw : public qx::flg::CComFlgObject {
public:
    std::string FieldLabel(const char* column) override;
    const NameDictionary& Dictionary() const { return m_dictionary; }

protected:
    CCoQvSlownikNazw(const NameDictionary& dictionary, long lockType, long rightAdd, long rightEdit, long rightDelete);
    // The name check before every save: present, and held by no other entry.
    HRESULT OnValidate() override;

private:
    const NameDictionary& m_dictionary;
};

struct IQvSlGrupyKh : IUnknown {
    static constexpr IID iid = qx::base::guid("{9F957204-13F8-4B1B-AE25-CF27FA45F249}");
};

class CCoQvSlGrupyKh : public CCoQvSlownikNazw, public IQvSlGrupyKh {
public:
    static constexpr CLSID clsid = qx::base::guid("{42BE2DE6-58F2-43BD-8FA1-A4FCA82E1BB9}");
    CCoQvSlGrupyKh();
    CLSID GetObjectClsid() const override { return clsid; }
    int DoModal(QWidget* parent) override;
    // The group's name.
    HRESULT GetText(long, qx::com::Bstr* text) override;

protected:
    IUnknown* findInterface(REFIID iid) override;
};

struct IQvSlCechyKh : IUnknown {
    static constexpr IID iid = qx::base::guid("{FE54A907-D40E-42FE-9E79-11D7A441B3DF}");
};

class CCoQvSlCechyKh : public CCoQvSlownikNazw, public IQvSlCechyKh {
public:
    static constexpr CLSID clsid = qx::base::guid("{87469810-1BB9-45D7-B1B6-C3091AF1D03C}");
    CCoQvSlCechyKh();
    CLSID GetObjectClsid() const override { return clsid; }
    int DoModal(QWidget* parent) override;

protected:
    IUnknown* findInterface(REFIID iid) override;
};

struct IQvSlGrupyAtr : IUnknown {
    static constexpr IID iid = qx::base::guid("{672329BC-7589-407A-BC82-02B94D122DE1}");
};

class CCoQvSlGrupyAtr : public CCoQvSlownikNazw, public IQvSlGrupyAtr {
public:
    static constexpr CLSID clsid = qx::base::guid("{A0F60D25-423F-4344-ADA8-8BA48271F722}");
    CCoQvSlGrupyAtr();
    CLSID GetObjectClsid() const override { return clsid; }
    int DoModal(QWidget* parent) override;

protected:
    IUnknown* findInterface(REFIID iid) override;
};

} // namespace qx::dellora
