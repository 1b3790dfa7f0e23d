#pragma once

#include "backend/supabase/master_password_check.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class MasterPasswordNotifier;
class SupaBase;

// Checks a typed master password (checkMasterPassword) and, when it is right, unlocks with
// it. Gives none on success, or the message to show.
QCoro::Task<std::optional<QString>> verifyAndSaveMasterPassword(
    QString password, MasterPasswordNotifier &notifier, QByteArray salt, SupaBase &supaBase);
