#pragma once
// What the start-up asks of the message centre it finds already open when the user opens
// the app from a notification: show the stored messages anew. The centre implements it.

class MessageCentrePage {
 public:
  virtual ~MessageCentrePage() = default;
  virtual void reloadMessages() = 0;
};
