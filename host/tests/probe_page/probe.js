// Runs inside the real window for the window test and tells the fake agent what it saw:
// the agent logs every request line, and the test reads that log.

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The agent starts after the window, so a report is retried until it arrives.
async function report(what) {
  for (let attempt = 0; attempt < 150; attempt++) {
    try {
      await fetch(`http://127.0.0.1:8090/probe/${what}`);
      return;
    } catch {
      await pause(200);
    }
  }
}

// Paths with a "%" that starts no escape: each must still be answered with this document.
for (const path of ['/100%', '/?q=%zz', '/clusters/%zz']) {
  fetch(path)
    .then((response) => response.text())
    .then((text) => (text.includes('<title>Window probe</title>') ? 'document' : 'other'), () => 'error')
    .then((answer) => report(`asset?path=${encodeURIComponent(path)}&answer=${answer}`));
}

// A drag inside the page: the card dropped on the tray.
const card = document.getElementById('card');
const tray = document.getElementById('tray');
card.addEventListener('dragstart', (event) => event.dataTransfer.setData('text/plain', 'card'));
tray.addEventListener('dragover', (event) => event.preventDefault());
tray.addEventListener('drop', (event) => {
  event.preventDefault();
  report(`drop?data=${encodeURIComponent(event.dataTransfer.getData('text/plain'))}`);
});

report('ready');
