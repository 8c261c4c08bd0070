#pragma once

namespace quorin::host
{
/** What the host's transport reports to the plug-in during a render. */
struct Transport
{
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    bool playing = false;
    bool recording = false;
    /** Timeline position of the render's first sample. It advances only while playing. */
    double positionSeconds = 0.0;
};
} // namespace quorin::host
