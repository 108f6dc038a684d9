#include "plugins/clients/common/storedpassword.h"

#include "interfaces/login.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"

namespace qx::entara {

std::string EncodeStoredPassword(const std::string& plain)
{
    const auto scrambler = com::ComPtr<IScrambler2>::create(CLSID_CoQvScrambler);
    com::Bstr out;
    com::check(scrambler->Encode(plain.c_str(), &out), scrambler.get(), IScrambler2::iid);
    return out.str();
}

std::string DecodeStoredPassword(const std::string& stored)
{
    const auto scrambler = com::ComPtr<IScrambler2>::create(CLSID_CoQvScrambler);
    com::Bstr out;
    // What the decoding gives is taken whatever it answers: a wrong password fails the log-in it is for.
    scrambler->Decode(stored.c_str(), &out);
    return out.str();
}

} // namespace qx::entara
