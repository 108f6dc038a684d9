#pragma once
// Bank account numbers: the Polish NRB (26 digits, spaces allowed) and the IBAN of any country,
// checked by the public ISO 13616 rule (the number moved and read modulo 97 leaves 1), with the
// check digit of a Polish bank's sort code. The results are the codes whose Polish texts the
// account edit shows.

#include "controls/core/export.h"
#include "platform/base/hresult.h"

#include <string>
#include <string_view>

namespace qx::controls {

constexpr HRESULT E_BANK_IBAN_LENGTH = static_cast<HRESULT>(0x80040F39);
constexpr HRESULT E_BANK_SORT_CODE = static_cast<HRESULT>(0x80040F3A);
constexpr HRESULT E_BANK_NOT_IN_TABLE = static_cast<HRESULT>(0x80040F3B);
constexpr HRESULT E_BANK_SORT_CODE_LENGTH = static_cast<HRESULT>(0x80040F3C);
constexpr HRESULT E_BANK_CHECKSUM = static_cast<HRESULT>(0x80040F3D);
constexpr HRESULT E_BANK_EMPTY = static_cast<HRESULT>(0x80040F3E);
constexpr HRESULT E_BANK_IBAN_CHARACTERS = static_cast<HRESULT>(0x80040F3F);
constexpr HRESULT E_BANK_LENGTH = static_cast<HRESULT>(0x80040F40);

// S_OK for a right number, else one of the codes above.
QV_EXPORT HRESULT CheckBankAccount(std::string_view text);
// The message the account edit shows for a failed check.
QV_EXPORT std::string BankAccountMessage(HRESULT hr);

} // namespace qx::controls
