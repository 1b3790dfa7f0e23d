#pragma once

#include "platform/secure_storage_service.h"

// Boolean preferences are stored as the texts "true" and "false". Only the exact text
// "true" reads as true ("TRUE" and "True" do not); an absent key reads as `whenAbsent`.
QCoro::Task<bool> readStoredFlag(SecureStorageService &storage, QString key, bool whenAbsent);
QString storedFlagText(bool value);

// readStoredFlag for the preference holders: a failed read is logged under `logPrefix`
// and reads as false.
QCoro::Task<bool> readStoredFlagOrFalse(SecureStorageService &storage, QString key, const char *logPrefix);
