#pragma once

#include "app/shell/app_services.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/ui/theme_palette.h"
#include "app/update/update_flow.h"

// What every drawn page reaches by type, for a test that loads QML without start-up: the
// theme palette, the navigator, the notices and an update flow that finds nothing, published as the service context
// while this object lives.
struct DrawingServices
{
    ThemePalette palette {nullptr};
    Navigator navigator {nullptr};
    Notices notices {nullptr};
    UpdateFlow updates {nullptr}; // finds nothing: the window's update dialogs stay shut

    explicit DrawingServices(AppServices services = {})
    {
        services.palette = &palette;
        services.navigator = &navigator;
        services.notices = &notices;
        if (!services.updates)
            services.updates = &updates;
        AppServices::publish(services);
    }
    ~DrawingServices() { AppServices::publish({}); }
    DrawingServices(const DrawingServices &) = delete;
    DrawingServices &operator=(const DrawingServices &) = delete;
};
