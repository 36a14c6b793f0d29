#pragma once
// A record's property in a generator's property list (the list a kind's size, icon and tab queries are
// handed), and the value it holds.

#include <vector>

class OrlProperty;

// The property of record nRecord; null for a negative record or one past the list.
OrlProperty* RecordProperty(const std::vector<OrlProperty*>& vProperties, int nRecord);
// The value of record nRecord: a curve record's own value (a curve property keeps no value in its
// variant), any other property's value; 0 without a property.
float RecordValue(const std::vector<OrlProperty*>& vProperties, int nRecord);
