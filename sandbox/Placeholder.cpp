// Placeholder until the sandbox host lands.
namespace sandbox {}
