// Saves an export the way the interface does: once the agent answers, a link to its download
// address is opened and the agent's answer (an attachment) becomes the file.
const agent = "http://127.0.0.1:8090";

async function agentReady() {
  for (;;) {
    try {
      if ((await fetch(`${agent}/actuator/health`)).ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

agentReady().then(() => {
  const link = document.createElement("a");
  link.href = `${agent}/api/v1/downloads/a-ticket`;
  document.body.append(link);
  link.click();
});
