#pragma once
// The scan-result actions: what a scanned code means is the server's answer ("action" and
// "data"); this turns it into a store detail, a toast, a text, photo or web page, pushed on
// the opener's navigation controller above the scanner.

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/ViewController.h"
#include "stores/scan/VKTScanViewController.h"

// The scanner's success block for an opener, held weakly.
VKTScanViewController::SuccessBlock scanResultActions(std::weak_ptr<ui::ViewController> opener);

// Carries out one answer on the opener's stack; without `opensPages` only its toasts show.
void runScanResultAction(ui::ViewController& opener, const nlohmann::json& answer, bool opensPages = true);

// Whether a scanned link may open: an absolute http or https URL with a host.
bool isOpenableScanLink(const std::string& link);
