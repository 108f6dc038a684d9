#pragma once
// Settings of the online services, kept for the whole process: the host frame sets them when it
// sets up its services and reads them when it calls them, also from its worker threads. A getter's
// text stays valid until the next change of that setting.

#include "controls/core/export.h"

namespace qx::controls {

QV_EXPORT int GetQxNetTest();
QV_EXPORT void SetQxNetTest(int test);
QV_EXPORT int GetQxNetAskedForAgreement();
QV_EXPORT void SetQxNetAskedForAgreement(int asked);
// Never null; a null pointer stores the empty text.
QV_EXPORT const char* GetQxNetAddress();
QV_EXPORT void SetQxNetAddress(const char* address);
QV_EXPORT const char* GetQxNetTestCertificateFile();
QV_EXPORT void SetQxNetTestCertificateFile(const char* path);

} // namespace qx::controls
