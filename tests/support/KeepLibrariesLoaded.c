/* Preloaded into the vistrel program when tests start it: the leak checker
   runs after SDL and Mesa have unloaded their drivers, and it cannot name
   (nor match a suppression against) a leak from a library that is gone. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
