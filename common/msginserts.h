// What a message puts into its sentence, as both games gather it and the message box shows it:
// up to five inserted sentences and five numbers, and the colour of each insert in the order
// they stand.
#pragma once

#include <cstdint>

struct MessageInserts {
    static constexpr int kInserts = 5;

    int16_t subSentences[kInserts] = {};
    int16_t insertColours[kInserts] = {};
    int32_t numbers[kInserts] = {};
};
