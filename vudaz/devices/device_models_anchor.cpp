// Keeps the model library non-empty while no device model exists.
namespace vudaz_devices {
int modelsAnchor = 0;
}
