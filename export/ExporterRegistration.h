#pragma once
// The registration list of the built-in export formats. Each format's exporter is one object for the
// whole run; the list makes each of them once and enters it into its registry. The program runs it at
// start-up, before anything looks up a format; running it again changes nothing. The list is explicit,
// rather than left to static initialisers, because a static library drops objects that nothing names.

void RegisterExporters();
