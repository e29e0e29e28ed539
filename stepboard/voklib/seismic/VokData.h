// The root of the data classes.
#pragma once

class VokData
{
public:
    virtual ~VokData() = default;
};
