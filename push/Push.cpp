// Placeholder until the first push source lands.
