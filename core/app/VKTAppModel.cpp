#include "core/app/VKTAppModel.h"

#include <nlohmann/json.hpp>

#include "platform/ui/TextMeasure.h"

VKTAppModel::VKTAppModel(const nlohmann::json& dic)
    : client_type(toInt(field(dic, "os"))),
      version_num(toInt(field(dic, "versionNum"))),
      // Only shown, and the root holds the record for the process's life: no more than a view keeps.
      version_info(ui::shownText(toString(field(dic, "versionInfo")))),
      is_force(toInt(field(dic, "isForce"))),
      download_url(toString(field(dic, "downloadUrl"))),
      version_time(toString(field(dic, "versionTime"))),
      lastForce(toInt(field(dic, "lastForce"))) {}
