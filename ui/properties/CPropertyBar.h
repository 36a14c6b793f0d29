#pragma once
// The property bar: the pages of properties of the selected objects. These are its favourites' names.

// The filter group of a property added to the favourites, also when the favourites are read back.
inline constexpr char c_strFavorites[] = "Favorites";
// The settings group under which the favourites are saved, one key per favourite property.
inline constexpr char c_strFavoritesKey[] = "PropertyFavorites";
