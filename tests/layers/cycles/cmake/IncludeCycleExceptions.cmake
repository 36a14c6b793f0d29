set(DV_INCLUDE_CYCLE_EXCEPTIONS
    scene/CListedA
    scene/CListedB
    scene/CStale
)
