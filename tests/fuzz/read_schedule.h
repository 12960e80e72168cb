#pragma once
// How the state-stream fuzz targets cut their input: the first byte's low
// four bits give the length of a schedule (at most 15 bytes, taken from the
// bytes that follow), the rest is the stream's content. Each read of the
// stream delivers at most the schedule's next byte of content (0: nothing),
// cycling through it, so hosts that hand over one byte per read, or nothing
// now and then, are among the inputs. An empty schedule reads freely.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ScheduledInput {
    std::vector<uint8_t> schedule;
    std::vector<uint8_t> bytes;

    static ScheduledInput split(const uint8_t* data, size_t size) {
        if (size == 0) return {};
        const size_t scheduleLength = std::min<size_t>(data[0] & 15u, size - 1);
        return {std::vector<uint8_t>(data + 1, data + 1 + scheduleLength),
                std::vector<uint8_t>(data + 1 + scheduleLength, data + size)};
    }
};

// The reads of one stream: how many bytes the next read delivers.
class ReadSchedule {
public:
    explicit ReadSchedule(std::vector<uint8_t> schedule) : schedule_(std::move(schedule)) {}
    // A read asking for `asked` bytes with `left` still in the stream.
    size_t next(size_t asked, size_t left) {
        size_t n = std::min(asked, left);
        if (!schedule_.empty()) n = std::min<size_t>(n, schedule_[reads_++ % schedule_.size()]);
        if (n == 0 && left > 0 && asked > 0) shortened = true;
        return n;
    }
    bool shortened = false;  // a read delivered nothing before the end

private:
    std::vector<uint8_t> schedule_;
    size_t reads_ = 0;
};
