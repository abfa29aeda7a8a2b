#pragma once
// VKTAppModel: the newest version of the app as the server describes it.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

class VKTAppModel : public BaseModel {
 public:
  VKTAppModel() = default;
  explicit VKTAppModel(const nlohmann::json& dic);
  static std::shared_ptr<VKTAppModel> initWithDic(const nlohmann::json& dic) {
    return std::make_shared<VKTAppModel>(dic);
  }

  std::int32_t client_type = 0;  // "os"
  std::int32_t version_num = 0;  // "versionNum", compared with the installed version
  std::string version_info;      // "versionInfo", the dialog's message (its first ui::kMostShownText bytes)
  std::int32_t is_force = 0;     // "isForce", 1 = forced update
  std::string download_url;      // "downloadUrl"
  std::string version_time;      // "versionTime"
  std::int32_t lastForce = 0;    // "lastForce"
};
