#pragma once
// The constants of the password protection of archives and of the scrambler of stored passwords.
// They are fixed once, here, for every program that writes or reads an archive or a scrambled text
// (the single-database archive, the complex backup, the backup tools, the users' passwords): a change
// makes every existing archive and every stored password unreadable.
//
// Verifier. An archive header carries V = P^e mod N, P being the password's windows-1250 bytes (at most
// 63) read as one big-endian number. e = 65537 keeps P^e far above N for every password but the empty
// one, so V cannot be undone by an integer root. N is the product of two random 256-bit primes that
// were thrown away when it was made; recovering P from V directly means factoring N.
//
// How strong the protection is, honestly:
// - 512-bit moduli have been factored in public since 1999; today that costs days of rented compute.
//   Whoever factors N once can read the password out of every archive header.
// - Without factoring, V still lets anyone test guesses offline at the speed of one modular
//   exponentiation (a few microseconds): there is no salt and no slow key derivation, so short or
//   dictionary passwords fall in seconds to hours.
// - The data cipher is RC4 keyed with the bare password and restarted at every file: all files of an
//   archive, and all archives with the same password, share one keystream. Anyone who knows or
//   guesses the coded bytes of one file (a database backup has a predictable start) learns the
//   keystream and can read the same stretch of every other file under that password.
// - There is no integrity protection beyond CRCs and XOR parity, which anyone can recompute.
// So a password keeps a casual reader out; it does not stand up to a determined attacker. The format
// stays as it is because existing archives depend on it.

#include <array>
#include <cstdint>
#include <string_view>

namespace qx::archive {

inline constexpr std::uint32_t kVerifierExponent = 65537;

// N, least significant 32-bit word first, as the words of V are stored in the header.
inline constexpr std::array<std::uint32_t, 16> kVerifierModulus = {
    0x079A7E07, 0xCB5A0A8C, 0x271729AA, 0xD4D1646E, 0xBBFFFACA, 0xCA78CFBD, 0xB8B195A4, 0xBE8096D8,
    0xBD6B9932, 0xD74C954C, 0x7EA1A5A2, 0x6734863F, 0x2DE9D1AE, 0xAA308487, 0xD177DF97, 0xBA55AD0F,
};

// The keystream cipher fills its permutation with k XOR c before the key schedule; the archive and
// the scrambler use different c so that their keystreams differ for equal keys.
inline constexpr std::uint8_t kArchivePermutationConstant = 0x5A;
inline constexpr std::uint8_t kScramblerPermutationConstant = 0xC3;

// The 64 characters of the scrambler's text form, index order. No character needs quoting in SQL,
// XML, INI files or command lines.
inline constexpr std::string_view kScrambleAlphabet =
    "Qx7mK2pVa9LfR4tWc0NhY6sDe1JbU8gZo3HkT5rXi_MvE-wFnAyPqSdGjBlCuIzO";
static_assert(kScrambleAlphabet.size() == 64);

} // namespace qx::archive
