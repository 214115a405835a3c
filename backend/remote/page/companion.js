// The phone's side of the Zivo Wi-Fi remote: pair with the code from the link,
// keep the phone's token, send commands and show how the computer answered.
"use strict";

(function () {
  const TOKEN_KEY = "zivo.remote.token";
  const HEARTBEAT_MS = 5000;
  let heartbeatTimer = null;

  const $ = (id) => document.getElementById(id);

  function show(state, message) {
    document.body.dataset.state = state;
    $("paired").hidden = state !== "paired";
    $("unpaired").hidden = state !== "unpaired";
    $("status").textContent = message;
  }

  async function post(path, body, token) {
    const headers = { "Content-Type": "application/json" };
    if (token) headers.Authorization = "Bearer " + token;
    const response = await fetch(path, {
      method: "POST",
      headers: headers,
      body: JSON.stringify(body || {}),
      cache: "no-store",
      credentials: "omit",
    });
    let answer = {};
    try {
      answer = await response.json();
    } catch (error) {
      answer = {};
    }
    return { status: response.status, answer: answer };
  }

  function savedToken() {
    try {
      return window.localStorage.getItem(TOKEN_KEY);
    } catch (error) {
      return null;
    }
  }

  function keepToken(token) {
    try {
      if (token) window.localStorage.setItem(TOKEN_KEY, token);
      else window.localStorage.removeItem(TOKEN_KEY);
    } catch (error) {
      // Private browsing: the pairing lasts as long as this page.
    }
  }

  let token = null;

  function ended(message) {
    token = null;
    keepToken(null);
    if (heartbeatTimer) window.clearInterval(heartbeatTimer);
    heartbeatTimer = null;
    show("unpaired", message);
  }

  function renderJobs(jobs) {
    const list = $("jobs");
    list.replaceChildren();
    for (const job of jobs.slice().reverse()) {
      const item = document.createElement("li");
      item.className = job.state;
      const state = document.createElement("span");
      state.className = "state";
      state.textContent = job.state;
      item.append(state, document.createTextNode(job.message));
      list.append(item);
    }
  }

  async function heartbeat() {
    if (!token) return;
    try {
      const { status, answer } = await post("/heartbeat", {}, token);
      if (status === 401) return ended(answer.error || "Connection ended. Scan a new QR code on your computer.");
      if (status === 200) {
        show("paired", "Connected as " + answer.name + ".");
        renderJobs(answer.jobs || []);
      }
    } catch (error) {
      $("status").textContent = "Can't reach your computer. Check the Wi-Fi.";
    }
  }

  function startHeartbeat() {
    if (heartbeatTimer) window.clearInterval(heartbeatTimer);
    heartbeatTimer = window.setInterval(heartbeat, HEARTBEAT_MS);
    return heartbeat();
  }

  async function pair(code) {
    const { status, answer } = await post("/pair", { token: code, name: "My phone" });
    if (status !== 200) return ended(answer.error || "Pairing failed. Generate a new QR code on your computer.");
    token = answer.token;
    keepToken(token);
    show("paired", "Connected as " + answer.name + ".");
    return startHeartbeat();
  }

  async function sendCommand(event) {
    event.preventDefault();
    const input = $("command");
    const text = input.value.trim();
    if (!text || !token) return;
    const { status, answer } = await post("/command", { text: text }, token);
    if (status === 401) return ended(answer.error || "Connection ended.");
    if (status !== 200) {
      $("status").textContent = answer.error || "Your computer could not take that.";
      return;
    }
    input.value = "";
    $("status").textContent = "Sent.";
    return heartbeat();
  }

  async function disconnect() {
    if (token) await post("/disconnect", {}, token);
    ended("Disconnected. Scan a new QR code on your computer to pair again.");
  }

  async function start() {
    $("command-form").addEventListener("submit", sendCommand);
    $("disconnect").addEventListener("click", disconnect);
    const match = /(?:^#|&)pair=([A-Za-z0-9_-]+)/.exec(window.location.hash);
    if (match) {
      // The code works once; keep it out of the address bar and history.
      window.history.replaceState(null, "", window.location.pathname);
      return pair(match[1]);
    }
    token = savedToken();
    if (token) return startHeartbeat();
    show("unpaired", "Not paired yet.");
  }

  start().catch(function () {
    show("unpaired", "Can't reach your computer. Check the Wi-Fi.");
  });
})();
