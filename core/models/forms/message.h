#pragma once

// A message of the Inquiry area. The backend sends none yet, so it carries no data.
struct Message {
    friend bool operator==(const Message&, const Message&) = default;
};
