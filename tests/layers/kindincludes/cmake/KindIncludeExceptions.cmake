# The fixture's remaining exceptions: one that still includes a header, one that no longer does.
set(DV_KIND_INCLUDE_EXCEPTIONS
    generators/leaf/CListed.cpp
    generators/leaf/CStale.cpp
)
