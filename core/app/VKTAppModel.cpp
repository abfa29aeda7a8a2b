#include "core/app/VKTAppModel.h"

#include <nlohmann/json.hpp>

VKTAppModel::VKTAppModel(const nlohmann::json& dic)
    : client_type(toInt(field(dic, "os"))),
      version_num(toInt(field(dic, "versionNum"))),
      version_info(toString(field(dic, "versionInfo"))),
      is_force(toInt(field(dic, "isForce"))),
      download_url(toString(field(dic, "downloadUrl"))),
      version_time(toString(field(dic, "versionTime"))),
      lastForce(toInt(field(dic, "lastForce"))) {}
