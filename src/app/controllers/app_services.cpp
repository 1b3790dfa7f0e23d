/*
 * Keeps one process-wide AppServices, empty at first, which publish() overwrites and current()
 * returns by reference.
 */
#include "app/controllers/app_services.h"

namespace {
AppServices &published()
{
    static AppServices services;
    return services;
}
} // namespace

const AppServices &AppServices::current()
{
    return published();
}

void AppServices::publish(const AppServices &services)
{
    published() = services;
}
