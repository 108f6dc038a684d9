#include "plugins/clients/common/storedpassword.h"

#include "interfaces/login.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"

namespace qx::entara {

namespace {

using Conversion = HRESULT (IScrambler2::*)(const char*, com::Bstr*);

std::string Convert(const std::string& text, Conversion conversion)
{
    const auto scrambler = com::ComPtr<IScrambler2>::create(CLSID_CoQvScrambler);
    com::Bstr out;
    com::check(((*scrambler).*conversion)(text.c_str(), &out), scrambler.get(), IScrambler2::iid);
    return out.c_str() ? out.c_str() : "";
}

} // namespace

std::string EncodeStoredPassword(const std::string& plain) { return Convert(plain, &IScrambler2::Encode); }

std::string DecodeStoredPassword(const std::string& stored)
{
    return stored.empty() ? std::string() : Convert(stored, &IScrambler2::Decode);
}

} // namespace qx::entara
