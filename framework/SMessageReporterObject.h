#pragma once
// SMessageReporterObject: the identity under which an object reports model messages. The message
// reporter keeps pointers to it and never looks inside; an object is named by the address of this base
// part of itself. It carries no data and no interface beyond its virtual destructor, so that plain records
// (asset records among them) can be named by messages without taking on the interface of the model's
// objects, which derive from it through their model-object base.

struct SMessageReporterObject
{
    SMessageReporterObject() = default;
    SMessageReporterObject(const SMessageReporterObject&) = default;
    SMessageReporterObject& operator=(const SMessageReporterObject&) = default;
    virtual ~SMessageReporterObject() = default;
};
