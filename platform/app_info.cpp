// SPDX-License-Identifier: MIT
#include "app_info.h"

namespace {
class BuildAppInfo : public AppInfo {
public:
    AppVersion version() const override
    {
        return {QStringLiteral(PAGELARK_VERSION), QStringLiteral(PAGELARK_BUILD_NUMBER)};
    }
};
} // namespace

AppInfo::~AppInfo() = default;

const AppInfo &AppInfo::build()
{
    static const BuildAppInfo info;
    return info;
}
