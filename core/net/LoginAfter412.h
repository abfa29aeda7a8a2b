#pragma once
// The REST client's answer to status 412 (the session is no longer valid): a new login
// screen pushed onto the selected tab's navigation controller. Runs on the main queue,
// before the request's error callback.

void presentLoginAfter412();
