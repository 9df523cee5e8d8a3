// Filter and header records built in one call, for fixtures.
#pragma once

#include "model/ListRecords.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quentaro::test {

// Action, priority and hold time aren't set here and keep the defaults of FilterRecord; a test
// that depends on them must assign them afterwards. Without the last argument the filter has no
// locations.
inline FilterRecord MakeFilter(std::string name, std::vector<std::uint8_t> originators,
                               std::vector<std::uint8_t> events,
                               std::vector<std::uint16_t> locations = {}) {
    FilterRecord filter;
    filter.name = std::move(name);
    filter.originators = std::move(originators);
    filter.events = std::move(events);
    filter.locations = std::move(locations);
    return filter;
}

// Takes a single event where a filter takes a list. The key stays empty unless given.
inline HeaderRecord MakeHeader(std::string name, int event, std::vector<std::uint16_t> locations,
                               std::string key = {}) {
    HeaderRecord header;
    header.name = std::move(name);
    header.event = event;
    header.locations = std::move(locations);
    header.key = std::move(key);
    return header;
}

} // namespace quentaro::test
