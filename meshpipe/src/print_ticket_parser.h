#pragma once

#include <deque>
#include <string>

#include <json/value.h>

#include <winlayer/stream.h>

namespace MS3DPrintDriver_Render_Filter {

// Keeps, for the seven features of the job's settings, the name of the
// option the ticket chooses. Only features directly under the ticket's
// root count; the last option of a feature wins. A ticket that is not
// well-formed is read up to its first error.
class PrintTicketParser {
public:
    void parse(IStream* ticket, Json::Value& settings);

private:
    std::deque<std::string> elements_;
};

}  // namespace MS3DPrintDriver_Render_Filter
