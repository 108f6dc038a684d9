#pragma once
// The communes: the record object that describes a commune by its key, the type-ahead search over
// them and the look-up dialog listing them all. All three describe a commune alike:
// "1206114 - Skawina, pow. krakowski (gm. m-w miasto)".

#include "framework/plugin/service/instynkt.h"
#include "framework/plugin/service/lookup.h"
#include "plugins/dictionaries/records/recordhelpers.h"

namespace qx::dellora {

// The text of a commune's kind (1..7); empty for any other value.
std::string CommuneTypeText(long type);
// The one-line description from the commune's parts.
std::string CommuneDescription(const std::string& code, const std::string& name, const std::string& district,
                               const std::string& typeText);
// The SQL expression of the description over the columns of qsl_Gmina.
std::string CommuneDescriptionSql();
// The SQL expression of the kind's text over qgm_Typ.
std::string CommuneTypeSql();

struct IQvSlGmina : IUnknown {
    static constexpr IID iid = qx::base::guid("{5FEDAD25-2D4D-4306-833E-3844CA4E6A83}");
};

class CCoQvSlGmina : public qx::flg::CComFlgObject, public IQvSlGmina {
public:
    static constexpr CLSID clsid = qx::base::guid("{124399B6-110E-4AC8-B946-248426467AC3}");
    CCoQvSlGmina();
    CLSID GetObjectClsid() const override { return clsid; }
    HRESULT GetObjectTextSql(const qx::com::Variant& key, qx::com::Bstr* sql) override;

protected:
    IUnknown* findInterface(REFIID iid) override;
};

class CCoQvGminaInstynkt : public qx::flg::CComFlgInstynkt {
public:
    static constexpr CLSID clsid = qx::base::guid("{A9378A09-8B7F-458B-B968-DCF52E755C4E}");
    // Communes whose code starts with the text, or whose name or district has a word (after the
    // start, a blank or a hyphen) that does, in the order of their codes.
    qx::flg::FlgQuery BuildQuery(const std::string& text, long maxRows) override;
};

struct IQvGminaLookup : IUnknown {
    static constexpr IID iid = qx::base::guid("{BF813612-B278-4FD8-A3DA-CD8DF01F7875}");
};

class CCoQvGminaLookup : public qx::flg::CComFlgLookup, public IQvGminaLookup {
public:
    static constexpr CLSID clsid = qx::base::guid("{6253911E-716E-4C1D-BA57-BF2B772DB66C}");
    void FillResultRow(qx::ado::Recordset& source) override;
    int RunDialog(QWidget* parent) override;

protected:
    IUnknown* findInterface(REFIID iid) override;
};

} // namespace qx::dellora
