#pragma once
// The configuration exchange every device page wraps its reads and writes
// in: BeginConfig, the exchange, EndConfig; through the receiver each step
// only after a link check (on the cable the check sends nothing).

#include "transport/command_channel.h"

// The first failure ends it with its result; 1 when all three succeeded.
template <typename Exchange>
int ConfigSession(CCommandChannel& channel, Exchange exchange)
{
    if (!channel.CheckLink())
        return kResultNoReply;
    int result = channel.BeginConfig();
    if (result != kResultSuccess)
        return result;
    if (!channel.CheckLink())
        return kResultNoReply;
    result = exchange();
    if (result != kResultSuccess)
        return result;
    if (!channel.CheckLink())
        return kResultNoReply;
    return channel.EndConfig();
}
